// The language strings file: every stored key and text is valid UTF-8, and every key is found again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/string_convert.h"
#include "skin/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skin::LanguageTable table;
  table.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  table.ForEach([&](const std::string& key, const std::string& text) {
    if (key.empty() || text.empty() || key.find(';') != std::string::npos) __builtin_trap();
    if (!base::Utf8ToUtf16(key) || !base::Utf8ToUtf16(text)) __builtin_trap();
    if (&table.Text(key) != &text) __builtin_trap();
  });
  return 0;
}
