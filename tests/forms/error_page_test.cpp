/*
 * Tests the error page builder: texts and the background colour from the skin come out escaped or
 * replaced by a fallback, retry delays double from two seconds up to a sixty-second cap, and skin
 * colours lose their alpha byte.
 */
#include "forms/error_page.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ErrorPage, TextsAndColoursFromTheSkinCannotBecomeMarkupOrScript) {
  ErrorPageContent content;
  content.title = "<script>alert(1)</script>";
  content.problem = ProblemSentence("错误（{status}）\"'&", 503);
  content.retry = "</a><a href='javascript:x'>";
  content.background = "red;}</style><script>x()</script>";
  const std::string html = ErrorPageHtml(content, "vorl-error://retry/");
  EXPECT_EQ(html.find("<script"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;/a&gt;&lt;a href=&#39;javascript:x&#39;&gt;"), std::string::npos) << html;
  // Equal first and last positions mean the page holds at most one "<a ", so the escaped retry
  // text added none.
  EXPECT_EQ(html.find("<a "), html.rfind("<a ")) << "one link only, the retry";
  EXPECT_NE(html.find("错误（503）&quot;&#39;&amp;"), std::string::npos) << html;
  EXPECT_NE(html.find("background:#18233a"), std::string::npos) << "a colour that is not one falls back";
  EXPECT_NE(html.find("href='vorl-error://retry/'"), std::string::npos);
  EXPECT_NE(html.find("default-src 'none'"), std::string::npos) << "the page must forbid every script";
}

TEST(ErrorPage, RetriesWaitLongerEachTimeUpToAMinute) {
  // Delay is two seconds doubled per attempt: 4 gives 2·2⁴ = 32s, 5 would give 64s and is capped
  // at 60s, and -1 counts as 0.
  const std::pair<int, std::chrono::seconds> cases[] = {{0, 2s}, {1, 4s}, {4, 32s}, {5, 60s}, {40, 60s}, {-1, 2s}};
  for (const auto& [attempts, delay] : cases) EXPECT_EQ(RetryDelay(attempts), delay) << attempts;
}

TEST(ErrorPage, SkinColoursBecomeOpaqueCssColours) {
  EXPECT_EQ(CssColor(0xFF18233A), "#18233a");
  // The top byte 0x80 is alpha and is dropped, so the colour stays opaque.
  EXPECT_EQ(CssColor(0x80E8B04A), "#e8b04a");
}

}  // namespace
