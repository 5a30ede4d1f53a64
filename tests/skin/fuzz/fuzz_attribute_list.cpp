// Attribute lists with class expansion. The first line is the list applied; each further line is a
// class "name<TAB>list", so inputs can make classes that name each other.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/attribute_list.h"
#include "skin/recording_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t line_end = input.find('\n');
  std::string_view list = input.substr(0, line_end);
  skin::ClassTable global, window;
  bool to_window = false;
  while (line_end != std::string_view::npos) {
    size_t start = line_end + 1;
    line_end = input.find('\n', start);
    std::string_view line = input.substr(start, line_end == std::string_view::npos ? line_end : line_end - start);
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    (to_window ? window : global).Set(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
    to_window = !to_window;
  }
  skin::RecordingControl control("Label", nullptr);
  skin::ApplyAttributeList(control, list, {&global, &window});
  if (control.attributes().size() > static_cast<size_t>(skin::kMaxAttributesPerApplication)) __builtin_trap();
  for (const auto& [name, value] : control.attributes()) {
    if (name == "class" || value.find('"') != std::string::npos) __builtin_trap();
  }
  return 0;
}
