/*
 * Tests for loading the theme's global file and the language strings into `GlobalResources`:
 * fonts, text colors, classes, default names, and the state after `Clear`. The first test reads
 * fixture files under `SKIN_FIXTURES`; the others write their files into a temporary folder.
 * `Load` is given a root, a theme folder and a language path, while `LoadFrom` is given the theme
 * folder directly. Each returns a `LoadReport` with the global file's status, whether the language
 * loaded, and problems from includes.
 */
#include "skin/global_resources.h"

#include <gtest/gtest.h>

#include "support/files.h"

namespace skin {
namespace {

// The trailing slash lets folder names be appended directly, as the expected `theme_root` on the
// next lines shows.
const std::string kResources = std::string(SKIN_FIXTURES) + "/resources/";

TEST(GlobalResources, StartUpReadsTheGlobalFileAndTheStringsFile) {
  GlobalResources globals;
  // Folder names written the Windows way work as well.
  LoadReport report = globals.Load(kResources, "themes\\default", "lang\\zh_CN");
  EXPECT_TRUE(report.global.ok());
  EXPECT_TRUE(report.language_loaded);
  // The backslash in "themes\\default" comes back as a forward slash, with a trailing slash added.
  EXPECT_EQ(globals.theme_root(), kResources + "themes/default/");

  // Fonts: an empty id numbers the font; the first "title" stays but the second's default counts;
  // a font without a name is left out entirely.
  ASSERT_EQ(globals.fonts().size(), 3u);
  // A font with an empty id takes its position in the list as its id, so the first font is "0" and
  // the third is "2".
  EXPECT_EQ(globals.fonts()[0].id, "0");
  EXPECT_EQ(globals.fonts()[0].face, "system");
  EXPECT_EQ(globals.fonts()[0].size, 14);
  const Font* title = globals.FindFont("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->face, "Noto Sans CJK SC");
  EXPECT_EQ(title->size, 20);
  EXPECT_TRUE(title->bold);
  EXPECT_FALSE(title->italic);  // "yes" is not "true"
  EXPECT_EQ(globals.default_font_id(), "title");
  // An empty id finds the default font.
  EXPECT_EQ(globals.FindFont(""), title);
  EXPECT_EQ(globals.fonts()[2].id, "2");
  // The face is cut to 31 characters.
  EXPECT_EQ(globals.fonts()[2].face, "A face name far longer than thi");  // 31 characters
  EXPECT_TRUE(globals.fonts()[2].underline);
  EXPECT_EQ(globals.fonts()[2].size, 0);
  EXPECT_EQ(globals.FindFont("nameless"), nullptr);

  // Colors are stored as 0xAARRGGBB; an undefined name reads as 0, and three names survive the
  // duplicate.
  EXPECT_EQ(globals.Color("text_main"), 0xFF101010u);  // the later definition wins
  EXPECT_EQ(globals.Color("text_off"), 0x80FF0000u);
  EXPECT_EQ(globals.Color("no_alpha"), 0x00FF0000u);
  EXPECT_EQ(globals.Color("undefined"), 0u);
  EXPECT_EQ(globals.colors().size(), 3u);
  EXPECT_EQ(globals.default_text_color(), "text_main");
  EXPECT_EQ(globals.default_disabled_text_color(), "text_off");

  const ClassTable& classes = globals.classes();
  // A class value is kept as the raw attribute list text, not split into items.
  EXPECT_EQ(*classes.Find("btn"), R"(width="80" height="24" normaltextcolor="text_main")");
  // Written before `value`, another attribute gets the raw list glued on without a space.
  EXPECT_EQ(*classes.Find("glued"), R"(normaltextcolor="text_main"width="80" height="24")");
  EXPECT_EQ(*classes.Find("edit"), R"(value="5" text="a b")");

  EXPECT_EQ(globals.LanguageText("title"), "Vorl");
  EXPECT_EQ(globals.LanguageText("double"), "two equals");
  EXPECT_EQ(globals.LanguageText("multi"), "line one\nline two\rend");
  EXPECT_EQ(globals.LanguageText("first"), "");

  // `Clear` empties every table and restores the default names, including the built-in
  // "textdefaultcolor".
  globals.Clear();
  EXPECT_TRUE(globals.fonts().empty());
  EXPECT_TRUE(globals.classes().empty());
  EXPECT_EQ(globals.LanguageText("title"), "");
  EXPECT_EQ(globals.default_text_color(), "textdefaultcolor");
  EXPECT_EQ(globals.default_font_id(), "");
}

TEST(GlobalResources, MissingOrBrokenFilesLeaveEmptyTables) {
  test_support::TempFolder theme{"vorl-skin"};
  theme.Write("themes/a/global.xml",
              "<Global defaultfontcolor=\"x\"><Font name=\"f\"/><TextColor name=\"c\" value=\"#FF000000\"/>"
              "<Class name=\"k\" value=\"\"/></Globl>");
  GlobalResources globals;
  // The closing tag is misspelled on purpose, so parsing fails after the fonts, colors and class
  // have been read.
  LoadReport broken = globals.Load(theme.path(), "themes/a", "lang/none");
  ASSERT_FALSE(broken.global.ok());
  EXPECT_EQ(broken.global.error().text, "Unmatched closing tag");
  EXPECT_FALSE(broken.language_loaded);
  // Nothing from a file that fails to parse is kept, not even the default color set on its root.
  EXPECT_TRUE(globals.fonts().empty());
  EXPECT_TRUE(globals.colors().empty());
  EXPECT_EQ(globals.default_text_color(), "textdefaultcolor");

  LoadReport missing = globals.Load(theme.path(), "themes/none", "lang/none");
  EXPECT_EQ(missing.global.error().text, "Error opening file");
  // `theme_root` is updated even when the global file cannot be opened.
  EXPECT_EQ(globals.theme_root(), theme.path() + "themes/none/");
}

TEST(GlobalResources, IncludedGlobalFilesAddToTheTables) {
  test_support::TempFolder theme{"vorl-skin"};
  theme.Write("global.xml",
              "<Global><Font id=\"a\" name=\"A\"/><Include source=\"fonts/more.xml\"/>"
              "<Include source=\"missing.xml\"/></Global>");
  // The included file adds its font, its default flag and its disabled color to the tables the
  // main file started.
  theme.Write("fonts/more.xml", "<Global disabledfontcolor=\"grey\"><Font id=\"b\" name=\"B\" default=\"true\"/></Global>");
  GlobalResources globals;
  LoadReport report = globals.LoadFrom(theme.path(), "");
  EXPECT_TRUE(report.global.ok());
  // A missing include is one problem with its full path, while the global file itself still loads
  // as ok.
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].file, theme.path() + "missing.xml");
  EXPECT_EQ(globals.fonts().size(), 2u);
  EXPECT_EQ(globals.default_font_id(), "b");
  EXPECT_EQ(globals.default_disabled_text_color(), "grey");
}

}  // namespace
}  // namespace skin
