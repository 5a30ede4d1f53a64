#include "string_convert.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace base {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes one well-formed sequence at `i`; returns its length, or 0 when ill-formed.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// How many bytes one U+FFFD stands for: a lead byte with the continuation bytes that follow it, up to
// the length the lead announces, so a truncated sequence is one replacement, not several.
size_t IllFormedLength(std::string_view s, size_t i) {
  uint8_t b0 = static_cast<uint8_t>(s[i]);
  size_t expected = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 1;
  size_t k = i + 1;
  while (k < s.size() && k < i + expected && (static_cast<uint8_t>(s[k]) & 0xC0) == 0x80) ++k;
  return k - i;
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t len = DecodeOne(utf8, i, cp);
    if (len == 0) return std::nullopt;
    AppendCodePoint(out, cp);
    i += len;
  }
  return out;
}

bool IsUtf8(std::string_view utf8) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  for (size_t i = 0; i < utf8.size();) {
    // Plain ASCII, the bulk of most texts, eight bytes at a time.
    uint64_t word;
    if (i + sizeof word <= utf8.size()) {
      std::memcpy(&word, utf8.data() + i, sizeof word);
      if ((word & kHighBits) == 0) {
        i += sizeof word;
        continue;
      }
    }
    // Two- and three-byte sequences whose lead alone rules out overlong forms and surrogates (most of
    // the world's scripts), without decoding; the rest the careful way.
    auto continuation = [&](size_t k) { return k < utf8.size() && (static_cast<uint8_t>(utf8[k]) & 0xC0) == 0x80; };
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    if (lead < 0x80) {
      ++i;
    } else if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
      i += 2;
    } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && continuation(i + 1) && continuation(i + 2)) {
      i += 3;
    } else {
      char32_t cp;
      size_t len = DecodeOne(utf8, i, cp);
      if (len == 0) return false;
      i += len;
    }
  }
  return true;
}

std::u16string Utf8ToUtf16OrEmpty(std::string_view utf8) {
  auto converted = Utf8ToUtf16(utf8);
  return converted ? std::move(*converted) : std::u16string();
}

std::u16string Utf8ToUtf16Lossy(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t len = DecodeOne(utf8, i, cp);
    if (len == 0) {
      out.push_back(kReplacement);
      i += IllFormedLength(utf8, i);
      continue;
    }
    AppendCodePoint(out, cp);
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string_view TruncateUtf16(std::u16string_view text, size_t max_units) {
  if (text.size() <= max_units) return text;
  size_t cut = max_units;
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF && text[cut] >= 0xDC00 &&
      text[cut] <= 0xDFFF) {
    --cut;
  }
  return text.substr(0, cut);
}

const std::string& SystemCodePage() {
  static const std::string code_page = [] {
#ifdef VORL_ANSI_CODEPAGE
    if (std::strlen(VORL_ANSI_CODEPAGE) > 0) return std::string(VORL_ANSI_CODEPAGE);
#endif
    std::string name = nl_langinfo(CODESET);
    if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII") return std::string("UTF-8");
    return name;
  }();
  return code_page;
}

namespace {

bool IsUtf8Name(const std::string& code_page) {
  return code_page == "UTF-8" || code_page == "utf8" || code_page == "UTF8";
}

// Bytes the converter cannot map become U+FFFD each; a converter that cannot be had decodes as UTF-8.
std::u16string ConvertWithIconv(std::string_view bytes, const char* code_page) {
  iconv_t cd = iconv_open("UTF-16LE", code_page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToUtf16Lossy(bytes);
  std::u16string out;
  std::string input(bytes);
  char* in = input.data();
  size_t in_left = input.size();
  char16_t buffer[256];
  while (in_left > 0) {
    char* out_ptr = reinterpret_cast<char*>(buffer);
    size_t out_left = sizeof(buffer);
    size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, (sizeof(buffer) - out_left) / sizeof(char16_t));
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      out.push_back(kReplacement);  // EILSEQ or a truncated sequence at the end
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::u16string CodePageToUtf16(std::string_view bytes, const std::string& code_page) {
  if (!IsUtf8Name(code_page)) return ConvertWithIconv(bytes, code_page.c_str());
  if (IsUtf8(bytes)) return Utf8ToUtf16Lossy(bytes);
  // A desktop in a UTF-8 locale still gets texts escaped by the operator's other clients, which
  // write the Chinese legacy code page: bytes that cannot be UTF-8 are read as that. GB18030 maps
  // every byte sequence GBK and GB2312 do, and ASCII as itself.
  return ConvertWithIconv(bytes, kLegacyFallbackCodePage);
}

std::u16string SystemCodePageToUtf16(std::string_view bytes) { return CodePageToUtf16(bytes, SystemCodePage()); }

}  // namespace base
