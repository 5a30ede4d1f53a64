#include "forms/message_text.h"

#include <algorithm>

#include "base/string_convert.h"

std::string MessageText(std::string_view page_text) {
  if (!base::IsUtf8(page_text)) return {};
  // A code point of up to three bytes is one unit and one of four is two, so this many bytes hold
  // more units than are shown whenever the text goes on past them.
  size_t cut = std::min(page_text.size(), (kMaxMessageUnits + 1) * 3);
  while (cut < page_text.size() && (static_cast<unsigned char>(page_text[cut]) & 0xC0) == 0x80) --cut;
  std::u16string units = base::Utf8ToUtf16OrEmpty(page_text.substr(0, cut));
  if (cut == page_text.size() && units.size() <= kMaxMessageUnits) return std::string(page_text);
  return base::Utf16ToUtf8(base::TruncateUtf16(units, kMaxMessageUnits - 1)) + "…";
}
