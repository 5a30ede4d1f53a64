// Image descriptions, the value syntaxes they use, and image path resolution.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/image_description.h"
#include "skin/skin_path.h"
#include "skin/value_syntax.h"

// Arbitrary bytes go through every value parser. The run traps only if a parsed image file name is
// longer than the input, or if a resolved path leaves the root or holds "/../" or "//".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  skin::ImageDescription image = skin::ParseImageDescription(text);
  if (image.file.size() > text.size()) __builtin_trap();

  // These results are discarded; the calls only have to return without crashing on any input.
  skin::ParseRect(text);
  skin::ParseSize(text);
  skin::ParseInt(text);
  skin::ParseFraction(text);
  skin::ParseTextColorValue(text);
  skin::ParseLength(text);
  skin::ApplyLabelAlign(0, text);
  skin::ApplyEditAlign({}, text);
  skin::ParseEventType(text);

  const std::string_view root = "/theme/root/";
  // Paths are resolved under a fixed root, so the prefix check is meaningful whatever the input.
  if (auto path = skin::ResolveSkinPath(root, "cef", text)) {
    if (!path->starts_with(root) || path->find("/../") != std::string::npos || path->find("//") != std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
