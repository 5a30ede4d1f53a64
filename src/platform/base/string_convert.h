#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The one strict converter: ill-formed UTF-8 (bad or truncated sequences, overlong forms, surrogates,
// values past U+10FFFF) gives nullopt rather than a guess.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// Whether Utf8ToUtf16 would accept the text, without converting it: cheap enough for a page's
// argument of many megabytes.
bool IsUtf8(std::string_view utf8);

// Ill-formed input becomes the empty text, where a caller must show or send something regardless.
std::u16string Utf8ToUtf16OrEmpty(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Decodes with U+FFFD in place of every ill-formed sequence, as the platform's default decoding does.
std::u16string Utf8ToUtf16Lossy(std::string_view utf8);

// At most `max_units` UTF-16 units of `text`, one fewer when the cut would split a surrogate pair.
std::u16string_view TruncateUtf16(std::u16string_view text, size_t max_units);

// The desktop's legacy 8-bit character set: the locale's (after setlocale), UTF-8 where the locale
// names plain ASCII, or the build's override.
const std::string& SystemCodePage();

// What bytes that are not UTF-8 are read as where the code page is UTF-8.
inline constexpr char kLegacyFallbackCodePage[] = "GB18030";

// Bytes in `code_page` to UTF-16; bytes the code page cannot map become U+FFFD. Where the code page
// is UTF-8, bytes that are not well-formed UTF-8 are read as kLegacyFallbackCodePage instead.
std::u16string CodePageToUtf16(std::string_view bytes, const std::string& code_page);

// CodePageToUtf16 in the system code page.
std::u16string SystemCodePageToUtf16(std::string_view bytes);

}  // namespace base
