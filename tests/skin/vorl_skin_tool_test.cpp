/*
 * Drives the vorl-skin command-line tool through RunTool with in-memory streams, checking exit
 * codes and exact output for the check and dump commands. The shared theme comes from the
 * SKIN_FIXTURES macro supplied outside this file, and tests that need unusual files build their
 * own theme in a TempFolder. Because the tool prints absolute paths, Replace puts a marker in
 * place of the root before each comparison. The codes seen are 0 on success, 1 when a file fails,
 * and 2 with a usage message.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/gobject_ptr.h"
#include "commands.h"
#include "support/files.h"

namespace vorl_skin {
namespace {

const std::string kFixtures = SKIN_FIXTURES;
const std::string kTheme = kFixtures + "/resources/themes/default";
const std::string kStrings = kFixtures + "/resources/lang/zh_CN/gdstrings.ini";

struct ToolRun {
  int code;
  std::string out, err;
};

// Returns the exit code together with everything written to out and err.
ToolRun Tool(const Arguments& arguments) {
  std::ostringstream out, err;
  int code = RunTool(arguments, out, err);
  return {code, out.str(), err.str()};
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains from is not
  // replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(VorlSkinTool, CheckSaysOkOrWhereEachFileFails) {
  // Files may be given absolute or relative to the theme, and the strings file is accepted from
  // outside the theme root. "ok" is printed only when no file fails.
  ToolRun good = Tool({"check", kTheme, kTheme + "/global.xml", "cef/basic.xml", kStrings});
  EXPECT_EQ(good.code, 0);
  EXPECT_EQ(good.out, "ok\n");

  ToolRun bad = Tool({"check", kTheme, "cef/broken.xml", kTheme + "/cef/loop.xml", "cef/basic.xml", "../x.xml",
                  "missing.ini"});
  EXPECT_EQ(bad.code, 1);
  // The root is made absolute and normalised so it matches the paths the tool prints.
  const std::string root = std::filesystem::absolute(kTheme).lexically_normal().string() + "/";
  // Each failing file gets one line in argument order, with line and column and a quoted nearby
  // snippet where there is one. basic.xml passes and adds no line. Paths that leave the theme and
  // missing files are reported as they were given.
  EXPECT_EQ(Replace(bad.out, root, "@/"),
            "@/cef/broken.xml:3:17: Expected attribute value near \"'single'/>\\n  </VBox>\\n</Window>\\n\"\n"
            "@/cef/loop.xml:3:5: Included file includes itself near "
            "\"<Include source=\\\"cef/loop.xml\\\"/>\\n  </VBox>\\n</Wind\"\n"
            "../x.xml: Path leads out of the theme folder\n"
            "missing.ini: Error opening file\n");
}

TEST(VorlSkinTool, CheckNamesImagesTheKitWouldNotShow) {
  test_support::TempFolder theme{"vorl-skin"};
  theme.Write("cef/images.xml", R"(<Window size="10,10"><VBox bkimage="../public/wide.png">
    <Control bkimage="file='../public/text.png'"/><Control normalimage="../public/out.png"/>
    <Control bkimage="../public/missing.png"/><Control bkimage="../public/small.png"/>
    <Control bkimage="../public/pair.png"/></VBox></Window>)");
  theme.Write("public/text.png", "not an image");
  // At 40000 pixels wide, this exceeds the 8192-per-side limit pinned below.
  base::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 40000, 1));
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf.get(), (theme.path() + "public/wide.png").c_str(), "png", nullptr, nullptr));
  // Versions for scaled desktops: twice the size is used, any other is passed over.
  for (const auto& [name, side] : {std::pair{"small.png", 2}, {"small@2x.png", 3}, {"pair.png", 2}, {"pair@2x.png", 4}}) {
    pixbuf.reset(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, side, side));
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf.get(), (theme.path() + "public/" + name).c_str(), "png", nullptr, nullptr));
  }
  ASSERT_EQ(symlink("/etc/passwd", (theme.path() + "public/out.png").c_str()), 0);

  // missing.png is not reported, while out.png links outside the theme and text.png holds no
  // image.
  ToolRun run = Tool({"check", theme.path(), "cef/images.xml"});
  EXPECT_EQ(run.code, 1);
  // A missing image is the theme test's business; the check names what is there but refused.
  EXPECT_EQ(Replace(run.out, theme.path(), "@/"),
            "../public/out.png: Path leads out of the theme folder\n"
            "@/public/small@2x.png: 3x3 px, not twice the 2x2 px of @/public/small.png\n"
            "@/public/text.png: not a PNG, JPEG, GIF or BMP image\n"
            "@/public/wide.png: image too large: 40000x1 px, each side at most 8192\n");
}

TEST(VorlSkinTool, CheckWarnsOfAttributesTheElementsDoNotTakeWithoutFailing) {
  test_support::TempFolder theme{"vorl-skin"};
  theme.Write("cef/box.xml", R"(<Window><Label textcolour="red"/></Window>)");
  theme.Write("cef/main.xml", R"(<Window size="10,10"><VBox>
    <Button visible="yes"/><ChildBox xmlfile="cef/box.xml"/></VBox></Window>)");
  // Warnings go to err and leave the exit code 0. The warning from box.xml is reached through
  // ChildBox, and main.xml is given twice, yet each place is warned once.
  ToolRun run = Tool({"check", theme.path(), "cef/main.xml", "cef/main.xml"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "ok\n");
  // Once per place, also for a file checked twice.
  EXPECT_EQ(Replace(run.err, theme.path(), "@/"),
            "@/cef/main.xml:2:5: warning: \"visible\" wants true or false, not \"yes\" near "
            "\"<Button visible=\\\"yes\\\"/><ChildBox xmlfile=\\\"cef/box\"\n"
            "@/cef/box.xml:1:9: warning: Label takes no attribute \"textcolour\" near "
            "\"<Label textcolour=\\\"red\\\"/></Window>\"\n");
}

TEST(VorlSkinTool, DumpPrintsTheTablesAndTheTreeAsBuilt) {
  // dump takes the theme, a folder, a file in it and an optional --lang strings file. Its output
  // is compared with the golden JSON after the root becomes @THEME_ROOT@.
  ToolRun run = Tool({"dump", kTheme, "cef", "basic.xml", "--lang", kStrings});
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream golden(kFixtures + "/basic_dump.json");
  std::stringstream expected;
  expected << golden.rdbuf();
  const std::string root = std::filesystem::absolute(kTheme).lexically_normal().string() + "/";
  EXPECT_EQ(Replace(run.out, root, "@THEME_ROOT@"), expected.str());

  // A missing layout gives code 1 and the opening error on err rather than out.
  ToolRun missing = Tool({"dump", kTheme, "cef", "nowhere.xml"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(Replace(missing.err, root, "@/"), "@/cef/nowhere.xml: Error opening file\n");
}

TEST(VorlSkinTool, UsageForUnknownCommandsAndMissingArguments) {
  // These are: no arguments, an unknown command, check with no files, and dump with no file name.
  for (const Arguments& arguments : {Arguments{}, Arguments{"render"}, Arguments{"check", kTheme},
                                     Arguments{"dump", kTheme, "cef"}}) {
    ToolRun run = Tool(arguments);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorl_skin
