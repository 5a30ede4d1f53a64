/*
 * Checks that skin paths reached through symbolic links are refused once they lead out of the
 * theme root, and that the layout builder and the global loader give the same refusal with the
 * text "Path leads out of the theme folder". The fixture fills a temporary program folder with a
 * theme root holding a real layout and image, a language file beside it and a secret file outside
 * resources. Each test then adds the links it needs through Link before calling the code under
 * test. A last test pins where DoubleSizeImageName puts the @2x suffix.
 */
#include "skin/skin_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "skin/global_resources.h"
#include "skin/layout_builder.h"
#include "skin/recording_control.h"
#include "support/files.h"

namespace skin {
namespace {

// A program folder in a temporary folder: resources/themes/default is the theme root, and "secret"
// files lie beside the resources, where no skin may reach.
class SymlinkedTheme : public ::testing::Test {
 protected:
  // Every link target used below is written here first, so only the links meant to dangle point at
  // nothing.
  SymlinkedTheme() {
    files.Write("secret/passwd", "root:x:0:0\n");
    files.Write("resources/themes/default/cef/real.xml", "<Window size=\"1,1\"><Label name=\"l\"/></Window>");
    files.Write("resources/themes/default/public/a.png", "png");
    files.Write("resources/lang/zh_CN/real.ini", "a=1\n");
  }
  // The target is stored exactly as given, so a relative target is resolved from the link's own
  // folder, not from the temporary folder. On failure, for instance when name already exists,
  // ASSERT_EQ records a fatal failure and returns from Link only.
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), (files.path() + name).c_str()), 0) << name;
  }
  std::string Resources() const { return files.path() + "resources/"; }
  std::string Root() const { return files.path() + "resources/themes/default/"; }
  test_support::TempFolder files{"vorl-skin"};
};

TEST_F(SymlinkedTheme, LinksMayNotLeadOutOfTheThemeRoot) {
  const std::string theme = "resources/themes/default/";
  Link(files.path() + "secret/passwd", theme + "cef/absolute_out.xml");
  // From the cef folder the four ".." steps reach default, themes, resources and then the
  // temporary folder, so the link lands on secret/passwd.
  Link("../../../../secret/passwd", theme + "cef/relative_out.xml");
  Link(files.path() + "secret", theme + "public/folder_out");
  Link("real.xml", theme + "cef/inside.xml");
  // "../public" from cef resolves to default/public, still inside the root, so "images/a.png"
  // reaches public/a.png.
  Link("../public", theme + "cef/images");
  // loop_a and loop_b point at each other, so following them never ends; the case below expects
  // refusal rather than a hang.
  Link("loop_b", theme + "cef/loop_a");
  Link("loop_a", theme + "cef/loop_b");
  // The link points at a file that is never created, so it dangles.
  Link(files.path() + "nowhere", theme + "cef/dangling.xml");
  struct Case {
    const char* name;
    std::string folder, path;
    bool accepted;
  } cases[] = {
      {"link to an absolute path outside", "", "cef/absolute_out.xml", false},
      {"link climbing out", "", "cef/relative_out.xml", false},
      {"image under a linked folder outside", "cef", "../public/folder_out/passwd", false},
      {"link within the theme", "", "cef/inside.xml", true},
      {"image under a linked folder within the theme", "cef", "images/a.png", true},
      {"link loop", "", "cef/loop_a", false},
      {"missing file", "", "cef/missing.xml", true},
      {"dangling link (nothing to open)", "", "cef/dangling.xml", true},
      {"absolute path through a link", "", Root() + "cef/absolute_out.xml", false},
  };
  // Only acceptance is checked here; the resolved strings are pinned by the lexical test in
  // value_syntax_test.cpp. The "missing" and "dangling" rows are accepted because there is nothing
  // to open, so failing is left to the reader. The folder_out row looks inside the root as text
  // and is refused only once the link is followed.
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveSkinPath(Root(), c.folder, c.path).has_value(), c.accepted) << c.name;
  }
}

TEST_F(SymlinkedTheme, ReadersRefuseLinksOutOfTheirRoot) {
  Link(files.path() + "secret/passwd", "resources/themes/default/cef/out.xml");
  Link("real.xml", "resources/themes/default/cef/in.xml");
  GlobalResources globals;
  globals.LoadFrom(Root(), "");
  RecordingContext context;
  // in.xml is a link to real.xml in the same folder, so it builds like the real file.
  EXPECT_TRUE(BuildLayout(globals, "cef/in.xml", context).root.ok());
  BuildResult out = BuildLayout(globals, "cef/out.xml", context);
  ASSERT_FALSE(out.root.ok());
  EXPECT_EQ(out.root.error().text, "Path leads out of the theme folder");

  // The global file and the strings file, linked out, are not read.
  Link(files.path() + "secret/passwd", "resources/themes/default/global.xml");
  Link(files.path() + "secret/passwd", "resources/lang/zh_CN/gdstrings.ini");
  // Load takes the resources folder plus theme and language folders relative to it. Both the
  // global file and gdstrings.ini now link to the secret file.
  LoadReport report = globals.Load(Resources(), "themes/default", "lang/zh_CN");
  ASSERT_FALSE(report.global.ok());
  EXPECT_EQ(report.global.error().text, "Path leads out of the theme folder");
  EXPECT_FALSE(report.language_loaded);

  // Linked within the resource folder, the strings file is read.
  ASSERT_EQ(unlink((Resources() + "lang/zh_CN/gdstrings.ini").c_str()), 0);
  Link("real.ini", "resources/lang/zh_CN/gdstrings.ini");
  // The same GlobalResources object is loaded again. "a" then reads "1" from the "a=1" line of
  // real.ini.
  EXPECT_TRUE(globals.Load(Resources(), "themes/default", "lang/zh_CN").language_loaded);
  EXPECT_EQ(globals.language().Text("a"), "1");
}

TEST(DoubleSizeImageNameTest, GoesBeforeTheExtensionOfTheFilesOwnName) {
  const std::pair<const char*, const char*> cases[] = {
      {"../public/bk/bk_start.png", "../public/bk/bk_start@2x.png"},
      {"icon.tar.png", "icon.tar@2x.png"},
      {"..\\a.b\\c", "..\\a.b\\c@2x"},  // the dot is in a folder's name
      {"x/.png", "x/.png@2x"},
  };
  for (const auto& [file, doubled] : cases) EXPECT_EQ(DoubleSizeImageName(file), doubled) << file;
}

}  // namespace
}  // namespace skin
