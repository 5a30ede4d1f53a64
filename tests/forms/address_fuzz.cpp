#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/string_convert.h"
#include "base/url_parts.h"
#include "forms/game_title.h"
#include "forms/navigation_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view address(reinterpret_cast<const char*>(data), size);
  static const LoginNavigationPolicy policy({"www.op.test", "pay.op.test", "127.0.0.3:8080", {"[::1]"}});
  // The address also stands for the document that asked, and for the page.
  policy.Check(address, {address, address});
  policy.Check(address, {address, "https://www.op.test/"});
  base::IsWebAddress(address);
  if (auto url = base::CanonicalizeUrl(address)) {
    // The path rules compare against a resolved path: no empty, "." or ".." segment may be left.
    std::string_view path = url->path;
    for (std::string_view bad : {"//", "/./", "/../"}) {
      if (path.find(bad) != std::string_view::npos) __builtin_trap();
    }
    if (path == "." || path == ".." || path.ends_with("/.") || path.ends_with("/..")) __builtin_trap();
  }
  if (auto title = GameTitleFromAddress(address)) {
    // Whatever the address holds, the title is well-formed text without control characters.
    std::optional<std::u16string> units = base::Utf8ToUtf16(*title);
    if (!units || units->size() > kMaxGameTitleLength) __builtin_trap();
    for (char c : *title) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    }
  }
  return 0;
}
