/*
 * Checks that MessageText returns page text unchanged up to kMaxMessageUnits UTF-16 units. Longer
 * text is cut to kMaxMessageUnits - 1 units plus an ellipsis, and the cut never splits a surrogate
 * pair. Ill-formed UTF-8 anywhere in the input, even far past the cut, gives an empty string. Each
 * result must also convert to UTF-16 within the bound.
 */
#include "forms/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/string_convert.h"

namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(MessageText, ShowsShortTextAsItIsAndCutsLongTextToItsBound) {
  const std::string kHan = "\xE4\xB8\xAD";       // one unit, three bytes
  const std::string kSmile = "\xF0\x9F\x98\x80";  // two units, four bytes
  // In the pair cases, (kMaxMessageUnits - 2) / 2 pairs fill the room left after one 'a' and the
  // ellipsis. With two 'a's, a pair that would straddle the cut is dropped whole.
  struct Case {
    const char* name;
    std::string page_text;
    std::string shown;
  } cases[] = {
      {"short", "abc", "abc"},
      {"embedded nul", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"exactly the bound", std::string(kMaxMessageUnits, 'a'), std::string(kMaxMessageUnits, 'a')},
      {"one past the bound", std::string(kMaxMessageUnits + 1, 'a'), std::string(kMaxMessageUnits - 1, 'a') + "…"},
      {"a megabyte", std::string(1 << 20, 'a'), std::string(kMaxMessageUnits - 1, 'a') + "…"},
      {"three-byte characters", Repeat(kHan, 1000), Repeat(kHan, kMaxMessageUnits - 1) + "…"},
      {"bound of a bound of characters", Repeat(kHan, kMaxMessageUnits), Repeat(kHan, kMaxMessageUnits)},
      {"pairs ending on the cut", "a" + Repeat(kSmile, 400), "a" + Repeat(kSmile, (kMaxMessageUnits - 2) / 2) + "…"},
      // The cut would fall between the halves of a pair: the whole pair goes.
      {"pair across the cut", "aa" + Repeat(kSmile, 400), "aa" + Repeat(kSmile, (kMaxMessageUnits - 3) / 2) + "…"},
      {"ill-formed", "a\xFF" "b", ""},
      {"ill-formed far past what is shown", std::string(1 << 20, 'a') + "\xC3", ""},
      {"truncated sequence at the end", Repeat(kHan, 10) + "\xE4\xB8", ""},
  };
  for (const Case& c : cases) {
    const std::string shown = MessageText(c.page_text);
    EXPECT_EQ(shown, c.shown) << c.name;
    auto units = base::Utf8ToUtf16(shown);
    ASSERT_TRUE(units) << c.name;
    // The ellipsis is one UTF-16 unit, so a cut result stays within the bound.
    EXPECT_LE(units->size(), kMaxMessageUnits) << c.name;
  }
}

}  // namespace
