#include "forms/game_title.h"

#include <gtest/gtest.h>

#include <clocale>

#include "base/string_convert.h"

namespace {

// A desktop in a UTF-8 locale, set before anything reads the code page (it is read once).
class Utf8Locale : public testing::Environment {
 public:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
};
const auto* const kLocale = testing::AddGlobalTestEnvironment(new Utf8Locale);

struct Case {
  const char* address;
  const char* title;
};

TEST(GameTitle, FromTheAddressTail) {
  const Case cases[] = {
      {"https://g.test/wd/?m=game|S1|Bob", "S1-Bob"},
      {"https://g.test/wd/?m=game|S%201|A%2DB", "S 1-A-B"},
      {"https://g.test/wd/?m=game|abc", "abc-abc"},
      {"https://g.test/wd/?m=game|a|b|c", "a-b|c"},
      {"https://g.test/wd/?m=game|", "-"},
      {"https://g.test/wd/?m=game|+x+|%2b", "+x+-+"},
      // Escapes of the code page's bytes, in either case of hex digit.
      {"https://g.test/?m=game|%E5%8C%BA1|%e7%8e%a9%e5%ae%b6", "区1-玩家"},
      // Escapes written by the operator's clients for the Chinese legacy code page.
      {"https://g.test/?m=game|%D6%D0%CE%C4|%D2%BB%C7%F8", "中文-一区"},
      // Malformed escapes consume their two characters and yield nothing; a short one at the end
      // consumes what is there.
      {"https://g.test/?m=game|a%zzb|c%4", "ab-c"},
      {"https://g.test/?m=game|a%|%", "a-"},
      // Control characters cannot reach the title bar.
      {"https://g.test/?m=game|a%00b|c%0Ad", "ab-cd"},
      // Nor can formatting that hides itself: a right-to-left override, an isolate, zero-width
      // spaces and joiners, a byte order mark.
      {"https://g.test/?m=game|a%E2%80%AEb%E2%81%A6|c%E2%80%8Bd%E2%80%8D%EF%BB%BF", "ab-cd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameTitleFromAddress(c.address).value_or("<none>"), c.title) << c.address;
  }
}

TEST(GameTitle, UnitsAreNarrowedBeforeEscapesAreRead) {
  // U+0125 narrows to "%" and U+0134 to "4": together with "1" they spell the escape for "A".
  EXPECT_EQ(GameTitleFromAddress("x|\u0125\u01341|x").value_or("<none>"), "A-x");
  // Raw non-ASCII text is not an escape: each unit keeps only its low byte, and bytes that are not
  // text in the code page come back as replacement characters.
  EXPECT_EQ(GameTitleFromAddress("x|\u0141b|c").value_or("<none>"), "Ab-c");
  EXPECT_EQ(GameTitleFromAddress("x|\u00e9|c").value_or("<none>"), "\uFFFD-c");
}

TEST(GameTitle, LongTitlesAreCutWithoutSplittingACharacter) {
  const std::string long_part(100000, 'x');
  std::optional<std::string> title = GameTitleFromAddress("https://g.test/?m=game|" + long_part);
  ASSERT_TRUE(title);
  EXPECT_EQ(*title, std::string(kMaxGameTitleLength, 'x'));
  // An emoji (two UTF-16 units) that would straddle the cut is left out whole.
  title = GameTitleFromAddress("https://g.test/?m=game|" + std::string(kMaxGameTitleLength - 1, 'a') +
                               "%F0%9F%98%80|b");
  ASSERT_TRUE(title);
  EXPECT_EQ(*title, std::string(kMaxGameTitleLength - 1, 'a'));
}

TEST(GameTitle, NoneWithoutABar) {
  EXPECT_FALSE(GameTitleFromAddress("https://g.test/wd/?m=game").has_value());
  EXPECT_FALSE(GameTitleFromAddress("").has_value());
}

}  // namespace
