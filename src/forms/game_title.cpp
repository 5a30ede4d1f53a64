#include "forms/game_title.h"

#include "base/string_convert.h"
#include "base/url_parts.h"

namespace {

// The escapes encode bytes of the legacy code page, and launchers write them in ASCII, so each unit is
// narrowed to its low byte before they are read. An escape always consumes the two characters after
// "%" (fewer at the end); one that is not hexadecimal yields nothing rather than a made-up byte.
std::string PercentDecodeNarrowed(std::u16string_view part) {
  std::string narrowed;
  narrowed.reserve(part.size());
  for (char16_t unit : part) narrowed.push_back(static_cast<char>(unit & 0xFF));

  std::string bytes;
  bytes.reserve(narrowed.size());
  for (size_t i = 0; i < narrowed.size(); ++i) {
    if (narrowed[i] != '%') {
      bytes.push_back(narrowed[i]);
      continue;
    }
    std::string_view digits = std::string_view(narrowed).substr(i + 1, 2);
    int value = 0;
    bool valid = !digits.empty();
    for (char digit : digits) {
      int v = base::HexDigitValue(digit);
      valid = valid && v >= 0;
      value = value * 16 + (v < 0 ? 0 : v);
    }
    if (valid) bytes.push_back(static_cast<char>(value));
    i += digits.size();
  }
  return bytes;
}

// Characters that change how the rest of a line reads without showing themselves: bidi embeddings,
// overrides, isolates and marks can make a title read backwards or put its end first, and zero-width
// characters make two titles that look the same differ, or hide text.
bool IsInvisibleFormatting(char16_t c) {
  return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

// A title is one line: control characters (a decoded "%00" or "%0A") would cut it short or break it
// in the title bar, so they are left out, as is formatting that would disguise it.
std::u16string Printable(std::u16string text) {
  std::erase_if(text, [](char16_t c) { return c < 0x20 || c == 0x7F || IsInvisibleFormatting(c); });
  return text;
}

std::u16string DecodePart(std::u16string_view part) {
  return Printable(base::SystemCodePageToUtf16(PercentDecodeNarrowed(part)));
}

// A title bar shows a line, not a page: an address may carry megabytes after its "|". The cut never
// splits a surrogate pair.
std::u16string CutToTitleLength(std::u16string title) {
  if (title.size() <= kMaxGameTitleLength) return title;
  size_t end = kMaxGameTitleLength;
  if (title[end - 1] >= 0xD800 && title[end - 1] <= 0xDBFF) --end;
  title.resize(end);
  return title;
}

}  // namespace

std::optional<std::string> GameTitleFromAddress(std::string_view game_address) {
  size_t bar = game_address.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  // The tail is narrowed unit by unit, so it is read as UTF-16; an address that is not well-formed
  // UTF-8 has no title to show.
  std::u16string tail = base::Utf8ToUtf16OrEmpty(game_address.substr(bar + 1));
  std::u16string_view view = tail;
  size_t split = view.find(u'|');
  std::u16string_view first = split == std::u16string_view::npos ? view : view.substr(0, split);
  std::u16string_view second = split == std::u16string_view::npos ? view : view.substr(split + 1);
  return base::Utf16ToUtf8(CutToTitleLength(DecodePart(first) + u"-" + DecodePart(second)));
}
