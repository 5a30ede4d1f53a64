// The client on a Wayland desktop, through XWayland, in a private headless session of the compositor
// that scripts/with-wayland.sh starts (VORL_WAYLAND_SESSION names it). Where the compositor places X
// windows as asked (mutter, kwin) the login window, its shadow and the toasts are top-level windows
// at their places; where it does not (Weston) the login window and the toasts are drawn inside the
// window they stand over, and no shadow companion floats loose. Either way the player sees each at
// its place, which is what is checked here, from the X window tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "build_config.h"
#include "e2e_support.h"
#include "support/files.h"

namespace {

using namespace e2e;

constexpr int kLoginOffsetX = 482;
constexpr int kLoginOffsetY = 288;
constexpr int kShadowCorner = 14;  // the shadow companion's frame (shadow/shadow.xml)

// Where the window's pixels are on the screen, from the X server itself: tools that report a
// window's place by its window manager's frame disagree between compositors.
Geometry OnScreen(const XWindow& window) {
  Geometry g;
  std::istringstream lines(Run("xwininfo -id " + std::to_string(window.id()) + " 2>/dev/null").output);
  for (std::string line; std::getline(lines, line);) {
    auto value = [&](const char* key, int& out) {
      if (line.find(key) != std::string::npos) out = std::atoi(line.substr(line.find(':') + 1).c_str());
    };
    value("Absolute upper-left X", g.x);
    value("Absolute upper-left Y", g.y);
    value("Width", g.width);
    value("Height", g.height);
  }
  return g;
}

std::string Describe(const Geometry& g) {
  return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
         std::to_string(g.height);
}

bool CompositorPlacesWindows() {
  const char* session = std::getenv("VORL_WAYLAND_SESSION");
  const std::string name = session ? session : "";
  return name == "mutter" || name == "kwin";
}

class WaylandSessionTest : public ClientFixture {
 protected:
  WaylandSessionTest() : ClientFixture("vorl-wayland") {}
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartSiteAndInstall(DemoSiteOptions())); }

  // A toast from the page of `role` stands centred over `over`, and goes by itself.
  void ExpectToastOver(const std::string& role, const XWindow& over) {
    auto answer = Ask(role, R"({"do":"toast","text":"over the window"})");
    ASSERT_TRUE(answer) << role << ": the page's call went unanswered";
    auto toast = XWindow::WaitFor(client_->pid(), "Toast", 5s);
    ASSERT_TRUE(toast) << role << ": no toast";
    Geometry t, w;
    bool centred = RunLoopUntil(
        [&] {
          t = OnScreen(*toast);
          w = OnScreen(over);
          return std::abs(t.x + t.width / 2 - (w.x + w.width / 2)) <= 2 &&
                 std::abs(t.y + t.height / 2 - (w.y + w.height / 2)) <= 2;
        },
        5s);
    EXPECT_TRUE(centred) << role << ": toast at " << Describe(t) << ", its window at " << Describe(w);
    EXPECT_TRUE(RunLoopUntil([&] { return !XWindow::Find(client_->pid(), "Toast", true); }, 6s))
        << role << ": the toast did not close itself";
  }
};

TEST_F(WaylandSessionTest, LoginWindowShadowAndToastsStandWhereThePlayerExpectsThem) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());

  Geometry start, login;
  bool at_offset = RunLoopUntil(
      [&] {
        start = OnScreen(*start_);
        login = OnScreen(*login_);
        return login.x - start.x == kLoginOffsetX && login.y - start.y == kLoginOffsetY;
      },
      5s);
  EXPECT_TRUE(at_offset) << "start at " << Describe(start) << ", login at " << Describe(login);

  if (CompositorPlacesWindows()) {
    // The shadow is mapped after the window it follows, on a turn of its own.
    auto shadow = XWindow::WaitFor(client_->pid(), "ShadowWindow", 5s);
    ASSERT_TRUE(shadow) << "the login window has no shadow";
    Geometry s;
    bool around = RunLoopUntil(
        [&] {
          s = OnScreen(*shadow);
          return s.x == login.x - kShadowCorner && s.y == login.y - kShadowCorner &&
                 s.width == login.width + 2 * kShadowCorner && s.height == login.height + 2 * kShadowCorner;
        },
        5s);
    EXPECT_TRUE(around) << "shadow at " << Describe(s) << ", login at " << Describe(login);
  } else {
    EXPECT_FALSE(XWindow::Find(client_->pid(), "ShadowWindow", true))
        << "a shadow the compositor places at will floats apart from its window";
  }

  ASSERT_NO_FATAL_FAILURE(ExpectToastOver("login", *login_));

  const std::string game_address =
      "http://" + std::string(build_config::kGameHost) + "/wd/client?m=game&sid=1|S1|Bob";
  ASSERT_TRUE(Ask("login", R"({"do":"navigate","url":")" + game_address + "\"}"));
  auto game = XWindow::WaitFor(client_->pid(), "Game_client", 20s);
  ASSERT_TRUE(game) << "no game window";
  ASSERT_FALSE(PageOf("game").empty()) << "the game page never came alive";
  EXPECT_TRUE(RunLoopUntil([&] { return game->IsMaximized(); }, 5s));
  EXPECT_TRUE(RunLoopUntil([&] { return !XWindow::Find(client_->pid(), "Game_login", true); }, 5s));
  ASSERT_NO_FATAL_FAILURE(ExpectToastOver("game", *game));
}

// Without XWayland the client cannot run, and a player who started it from the desktop has no terminal
// to read: the reason comes in a window on the Wayland display (its protocol log shows the window).
TEST_F(WaylandSessionTest, WithoutAnXDisplayTheReasonShowsInAWindowOnWayland) {
  ASSERT_NO_FATAL_FAILURE(Launch({"DISPLAY=", "WAYLAND_DEBUG=client"}));
  const std::string title = std::string("set_title(\"") + build_config::kProductName + "\")";
  std::string output;
  bool shown = RunLoopUntil(
      [&] {
        output = test_support::ReadFile(temp_.path() + "client.log");
        return output.find("xdg_toplevel@") != std::string::npos && output.find(title) != std::string::npos;
      },
      15s);
  EXPECT_TRUE(shown) << "no window on the Wayland display";
  EXPECT_NE(output.find("cannot open the display"), std::string::npos);
  EXPECT_TRUE(client_->Running()) << "the message went before the player could read it";
}

}  // namespace
