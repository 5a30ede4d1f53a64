/*
 * Checks the UTF-8 and UTF-16 helpers. Strict validation and conversion refuse every ill-formed
 * byte sequence, while the lossy forms substitute U+FFFD. Truncation counts UTF-16 units and keeps
 * surrogate pairs whole. Bytes can also be decoded from a named legacy code page.
 */
#include "base/string_convert.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(StringConvert, StrictUtf8RefusesEveryIllFormedSequence) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"abc", true},
      {"\xE4\xB8\xAD\xE6\x96\x87", true},      // 中文
      {"\xF0\x9F\x98\x80", true},              // U+1F600, a surrogate pair in UTF-16
      {"\xC3", false},                         // truncated
      {"\xE4\xB8", false},                     // truncated
      {"\xC0\xAF", false},                     // overlong "/"
      {"\xED\xA0\x80", false},                 // encoded surrogate
      {"\xF4\x90\x80\x80", false},             // past U+10FFFF
      {"\x80", false},                         // lone continuation
      {"a\xFF" "b", false},
      {std::string("a\0b", 3), true},
      {"\xDF\xBF\xEF\xBF\xBF\xE0\xA0\x80", true},  // the ends of the two- and three-byte ranges
      {"\xE0\x80\x80", false},             // overlong three-byte form
      {"\xC1\xBF", false},                  // overlong two-byte form
      {"\xEF\xBF", false},                  // truncated after a lead that needs no decoding
  };
  // Utf8ToUtf16 answers nullopt exactly for the invalid cases, and IsUtf8 must agree with it.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.bytes).has_value(), c.valid) << c.bytes;
    // The check without conversion agrees, also where the sequence sits across its ASCII words.
    for (const std::string& around : {std::string(), std::string(7, 'a'), std::string(13, 'a')}) {
      EXPECT_EQ(IsUtf8(around + c.bytes + around), c.valid) << around.size() << " " << c.bytes;
    }
    if (!c.valid) {
      // The OrEmpty form drops the whole input on a fault, not just the part after it.
      EXPECT_EQ(Utf8ToUtf16OrEmpty(c.bytes), u"");
    }
  }
}

TEST(StringConvert, RoundTripsAndReplacesLoneSurrogates) {
  std::u16string text = u"a中\U0001F600z";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  // A lone high surrogate has no UTF-8 form, so it is written as the three-byte replacement
  // character.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  // Each ill-formed stretch becomes one U+FFFD: the truncated run before b gives one, and the bad
  // final byte gives another.
  EXPECT_EQ(Utf8ToUtf16Lossy("a\xE4\xB8" "b\xFF"), u"a\uFFFDb\uFFFD");
}

TEST(StringConvert, TruncationNeverSplitsASurrogatePair) {
  std::u16string text = u"ab\U0001F600";
  // The text is 4 units: a, b and the pair. A limit of 3 would keep half the pair, so the cut
  // falls back to 2.
  EXPECT_EQ(TruncateUtf16(text, 4), text);
  EXPECT_EQ(TruncateUtf16(text, 3), u"ab");
  EXPECT_EQ(TruncateUtf16(text, 2), u"ab");
  EXPECT_EQ(TruncateUtf16(text, 0), u"");
}

TEST(StringConvert, LegacyCodePageBytes) {
  struct Case {
    const char* name;
    const char* code_page;
    std::string bytes;
    std::u16string text;
  };
  // In a UTF-8 locale, bytes that are not UTF-8 are read as GB18030 and fall back to U+FFFD. A
  // named locale code page is used as it stands. An unknown name reads as UTF-8.
  const Case cases[] = {
      {"utf8_text_in_a_utf8_locale", "UTF-8", "\xE4\xB8\xAD\xE6\x96\x87", u"中文"},
      {"gbk_bytes_in_a_utf8_locale_read_as_gb18030", "UTF-8", "\xD6\xD0\xCE\xC4", u"中文"},
      {"gb18030_four_byte_form_in_a_utf8_locale", "UTF-8", "x\x81\x30\x81\x30", u"x\u0080"},
      {"neither_utf8_nor_gb18030", "UTF-8", "a\xFF", u"a\uFFFD"},
      {"a_locale_code_page_is_used_as_named", "GBK", "\xD6\xD0\xCE\xC4", u"中文"},
      {"a_single_byte_code_page_keeps_its_meaning", "ISO-8859-1", "\xD6\xD0", u"\u00D6\u00D0"},
      {"unknown_code_page_reads_utf8", "NO-SUCH-CODE-PAGE", "\xC3\xA9", u"\u00E9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToUtf16(c.bytes, c.code_page), c.text) << c.name;
  }
}

}  // namespace
}  // namespace base
