#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "commands.h"

namespace vorl_skin {
namespace {

const std::string kFixtures = SKIN_FIXTURES;
const std::string kTheme = kFixtures + "/resources/themes/default";
const std::string kStrings = kFixtures + "/resources/lang/zh_CN/gdstrings.ini";

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun Tool(const Arguments& arguments) {
  std::ostringstream out, err;
  int code = RunTool(arguments, out, err);
  return {code, out.str(), err.str()};
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(VorlSkinTool, CheckSaysOkOrWhereEachFileFails) {
  ToolRun good = Tool({"check", kTheme, kTheme + "/global.xml", "cef/basic.xml", kStrings});
  EXPECT_EQ(good.code, 0);
  EXPECT_EQ(good.out, "ok\n");

  ToolRun bad = Tool({"check", kTheme, "cef/broken.xml", kTheme + "/cef/loop.xml", "cef/basic.xml", "../x.xml",
                  "missing.ini"});
  EXPECT_EQ(bad.code, 1);
  const std::string root = std::filesystem::absolute(kTheme).lexically_normal().string() + "/";
  EXPECT_EQ(Replace(bad.out, root, "@/"),
            "@/cef/broken.xml:3:17: Expected attribute value near \"'single'/>\\n  </VBox>\\n</Window>\\n\"\n"
            "@/cef/loop.xml:3:5: Included file includes itself near "
            "\"<Include source=\\\"cef/loop.xml\\\"/>\\n  </VBox>\\n</Wind\"\n"
            "../x.xml: Path leads out of the theme folder\n"
            "missing.ini: Error opening file\n");
}

TEST(VorlSkinTool, DumpPrintsTheTablesAndTheTreeAsBuilt) {
  ToolRun run = Tool({"dump", kTheme, "cef", "basic.xml", "--lang", kStrings});
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream golden(kFixtures + "/basic_dump.json");
  std::stringstream expected;
  expected << golden.rdbuf();
  const std::string root = std::filesystem::absolute(kTheme).lexically_normal().string() + "/";
  EXPECT_EQ(Replace(run.out, root, "@THEME_ROOT@"), expected.str());

  ToolRun missing = Tool({"dump", kTheme, "cef", "nowhere.xml"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(Replace(missing.err, root, "@/"), "@/cef/nowhere.xml: Error opening file\n");
}

TEST(VorlSkinTool, UsageForUnknownCommandsAndMissingArguments) {
  for (const Arguments& arguments : {Arguments{}, Arguments{"render"}, Arguments{"check", kTheme},
                                     Arguments{"dump", kTheme, "cef"}}) {
    ToolRun run = Tool(arguments);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorl_skin
