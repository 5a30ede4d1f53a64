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
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.bytes).has_value(), c.valid) << c.bytes;
    // The check without conversion agrees, also where the sequence sits across its ASCII words.
    for (const std::string& around : {std::string(), std::string(7, 'a'), std::string(13, 'a')}) {
      EXPECT_EQ(IsUtf8(around + c.bytes + around), c.valid) << around.size() << " " << c.bytes;
    }
    if (!c.valid) {
      EXPECT_EQ(Utf8ToUtf16OrEmpty(c.bytes), u"");
    }
  }
}

TEST(StringConvert, RoundTripsAndReplacesLoneSurrogates) {
  std::u16string text = u"a中\U0001F600z";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToUtf16Lossy("a\xE4\xB8" "b\xFF"), u"a\uFFFDb\uFFFD");
}

TEST(StringConvert, TruncationNeverSplitsASurrogatePair) {
  std::u16string text = u"ab\U0001F600";
  EXPECT_EQ(TruncateUtf16(text, 4), text);
  EXPECT_EQ(TruncateUtf16(text, 3), u"ab");
  EXPECT_EQ(TruncateUtf16(text, 2), u"ab");
  EXPECT_EQ(TruncateUtf16(text, 0), u"");
}

}  // namespace
}  // namespace base
