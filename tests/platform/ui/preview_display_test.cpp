/*
 * Runs the vorl-skin preview tool as a child process on a theme written into a temporary folder,
 * then rewrites that theme's files and watches the tool react. The window is found and measured
 * through xdotool, and its middle pixel is read from a screenshot. The tool's stdout and stderr go
 * to a file that the test reads. pid_ ties the fixture together: Start sets it, Running polls it,
 * and the destructor kills and reaps whatever is still there. The test zeroes pid_ once it has
 * reaped the child itself.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kit_test_support.h"
#include "support/files.h"
#include "support/main_loop.h"

namespace {

using namespace std::chrono_literals;
using test_support::RunLoopUntil;

// Only stdout is captured. A command that cannot be spawned gives an empty string, the same as one
// that prints nothing.
std::string CommandOutput(const std::string& command_line) {
  gchar* output = nullptr;
  if (!g_spawn_command_line_sync(command_line.c_str(), &output, nullptr, nullptr, nullptr)) return {};
  std::string text = output ? output : "";
  g_free(output);
  return text;
}

// A file that cannot be opened yields an empty string, so a poll on out_ before the tool has
// written anything just sees no text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The place and size of the previewed window on the screen, empty while there is none.
struct Shown {
  // All zero when no window is found, so a width of 0 means there is no window.
  int x = 0, y = 0, width = 0, height = 0;
};
// Takes the first visible window of the class. Each sscanf tries all four patterns on every line,
// and only the pattern that matches assigns, so the other fields keep their values.
Shown PreviewWindow() {
  std::istringstream ids(CommandOutput("xdotool search --onlyvisible --classname VorlSkinPreview"));
  std::string id;
  Shown shown;
  if (!(ids >> id)) return shown;
  std::istringstream geometry(CommandOutput("xdotool getwindowgeometry --shell " + id));
  for (std::string line; std::getline(geometry, line);) {
    std::sscanf(line.c_str(), "X=%d", &shown.x);
    std::sscanf(line.c_str(), "Y=%d", &shown.y);
    std::sscanf(line.c_str(), "WIDTH=%d", &shown.width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &shown.height);
  }
  return shown;
}

// "vorl-skin preview" on a skin of the test's own, in a process of its own, ended with the test.
class PreviewTest : public testing::Test {
 protected:
  PreviewTest() {
    // The box takes "first" through its class, and the included part takes it through its own
    // bkcolor, so both files feed the middle pixel.
    theme_.Write("global.xml", Global("#FF20A040"));
    theme_.Write("t/part.xml", R"(<Window><Control bkcolor="first"/></Window>)");
    theme_.Write("t/preview.xml", Layout(200));
  }
  // Kills and reaps a child that is still running, so a failed assertion leaves no preview process
  // behind. A pid_ of 0 means it was never started or was already reaped.
  ~PreviewTest() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  // The colour "second" is a parameter so the test can rewrite the global file. "first" stays
  // #FF2040A0, whose green is 0x40.
  static std::string Global(const std::string& second) {
    return R"(<Global><Font id="f" name="system" size="12" default="true"/>
<TextColor name="first" value="#FF2040A0"/><TextColor name="second" value=")" + second + R"("/>
<Class name="panel" bkcolor="first"/></Global>)";
  }
  static std::string Layout(int width) {
    return R"(<Window shadowattached="false" size=")" + std::to_string(width) +
           R"(,120"><Box class="panel"><Include source="t/part.xml"/></Box></Window>)";
  }

  // exec makes the shell become the tool, so pid_ is the tool's own pid and SIGTERM reaches it.
  // DO_NOT_REAP_CHILD leaves the exit status for waitpid.
  void Start() {
    const std::string command = "exec '" VORL_SKIN_TOOL "' preview '" + theme_.path() + "' t/preview.xml >'" + out_ +
                                "' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                              nullptr, &pid_, nullptr));
  }
  // WNOHANG returns 0 while the child lives. Once it has exited, this call reaps it.
  bool Running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Green of the pixel in the middle of the window.
  int MiddleGreen() {
    Shown shown = PreviewWindow();
    native::CairoPtr<cairo_surface_t> screen =
        kit_test::Screenshot(ui::Rect::FromXYWH(shown.x + shown.width / 2, shown.y + shown.height / 2, 1, 1));
    std::vector<int> run = kit_test::GreenRun(screen.get(), {0, 0}, {0, 0});
    // -1 when no pixel could be read.
    return run.empty() ? -1 : run[0];
  }

  test_support::TempFolder theme_{"vorl-preview"};
  test_support::TempFolder output_{"vorl-preview-out"};
  // Declared after output_, so output_ already has its path when this is initialised.
  const std::string out_ = output_.path() + "out.txt";
  GPid pid_ = 0;
};

TEST_F(PreviewTest, RebuildsWhenAFileOfTheBuildChangesAndKeepsTheLastGoodWindowOnErrors) {
  Start();
  ASSERT_TRUE(RunLoopUntil([&] { return PreviewWindow().width > 0; }));
  EXPECT_EQ(ReadFile(out_), "ok\n");
  const Shown first = PreviewWindow();
  EXPECT_EQ(MiddleGreen(), 0x40) << "the colour \"first\", from the included file";

  // The layout: a new size, in the same place.
  theme_.Write("t/preview.xml", Layout(260));
  // 200 to 260 wide, so the window is 60 pixels wider.
  ASSERT_TRUE(RunLoopUntil([&] { return PreviewWindow().width == first.width + 60; }));
  EXPECT_EQ(PreviewWindow().x, first.x);
  EXPECT_EQ(PreviewWindow().y, first.y);

  // The included file, then the theme's global file.
  theme_.Write("t/part.xml", R"(<Window><Control bkcolor="second"/></Window>)");
  ASSERT_TRUE(RunLoopUntil([&] { return MiddleGreen() == 0xA0; }));
  theme_.Write("global.xml", Global("#FF30C050"));
  // The part's bkcolor "second" now resolves through the rewritten global file, whose green is
  // 0xC0.
  ASSERT_TRUE(RunLoopUntil([&] { return MiddleGreen() == 0xC0; }));

  // A broken layout: the error as check prints it, the window and the process stay.
  theme_.Write("t/preview.xml", "<Window size='1,1'/>");
  ASSERT_TRUE(RunLoopUntil([&] { return ReadFile(out_).find("keeping the last good window") != std::string::npos; }));
  EXPECT_NE(ReadFile(out_).find("preview.xml:1:14: Expected attribute value"), std::string::npos) << ReadFile(out_);
  EXPECT_TRUE(Running());
  // Still the 260-wide window from before the broken write.
  EXPECT_EQ(PreviewWindow().width, first.width + 60);

  // Mended, it shows again; a signal ends it in order.
  theme_.Write("t/preview.xml", Layout(200));
  ASSERT_TRUE(RunLoopUntil([&] { return PreviewWindow().width == first.width; }));
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  int status = -1;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  // Already reaped, so the destructor must not signal a pid that may now belong to another
  // process.
  pid_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
