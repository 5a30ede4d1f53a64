// The client as the desktop sees it: the class, application id and icon of its windows, the task bar
// entries of owned windows, the launcher's startup notification, and one client per data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "build_config.h"
#include "e2e_support.h"
#include "startup_notifications.h"
#include "support/case_name.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The login request the tests watch for on the demo site, carrying uid u1, suid s1 and token t1.
const std::string kLoginRequest = std::string(build_config::kAccessAddress) + "&uid=u1&suid=s1&token=t1";
const std::string kGameAddress = std::string("http://") + build_config::kGameHost + "/wd/client?m=game&sid=1";

// The start of a window's property as xprop shows it: `bytes` of it.
std::string Property(const XWindow& window, const std::string& name, int bytes = 1024) {
  // -len caps the bytes xprop prints, and its errors are thrown away, so a missing window or
  // property gives empty text.
  return Run("xprop -id " + std::to_string(window.id()) + " -len " + std::to_string(bytes) + " " + name +
             " 2>/dev/null").output;
}

// A window counts as in the task bar only when neither skip flag is set; one carrying just one
// flag passes neither this test nor the next.
bool InTaskBar(const XWindow& window) {
  const std::string state = Property(window, "_NET_WM_STATE");
  return state.find("_NET_WM_STATE_SKIP_TASKBAR") == std::string::npos &&
         state.find("_NET_WM_STATE_SKIP_PAGER") == std::string::npos;
}

bool OutOfTaskBarAndPager(const XWindow& window) {
  const std::string state = Property(window, "_NET_WM_STATE");
  return state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos &&
         state.find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos;
}

class DesktopTest : public ClientFixture {
 protected:
  DesktopTest() : ClientFixture("vorl-desktop") {}

  // create_directory fails on a folder that already exists, so each test starts with a fresh
  // runtime folder. Mode 0700 is what the XDG runtime folder requires.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSiteAndInstall(DemoSiteOptions()));
    ASSERT_TRUE(fs::create_directory(Runtime()));
    fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
  }

  // The player's runtime folder for every client of the test, where the data folders' locks live.
  std::string Runtime() const { return temp_.path() + "runtime"; }
  std::vector<std::string> Environment(const std::string& startup_id = "") const {
    std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + Runtime()};
    // An empty id leaves DESKTOP_STARTUP_ID unset, as a start from outside a launcher would.
    if (!startup_id.empty()) environment.push_back("DESKTOP_STARTUP_ID=" + startup_id);
    return environment;
  }

  // Another start of the program in `program`, as the launcher would make it.
  std::unique_ptr<ChildProcess> StartAgain(const InstalledProgram& program, const std::string& startup_id = "") {
    // The browser's environment comes first and the runtime folder and startup id are added after
    // it. Each start gets its own numbered log.
    std::vector<std::string> environment = browser_->Environment();
    for (const std::string& entry : Environment(startup_id)) environment.push_back(entry);
    const std::string log = temp_.path() + "again-" + std::to_string(++starts_) + ".log";
    return std::make_unique<ChildProcess>(std::vector<std::string>{program.executable()}, environment, temp_.path(),
                                          log);
  }

  bool Requested(const std::string& url) {
    return site_->WaitForRequest([&](const demo::RequestRecord& r) { return r.url == url; }, 20s).has_value();
  }

  void Minimize(const XWindow& window) {
    e2e::Run("xdotool windowminimize --sync " + std::to_string(window.id()));
    // --sync waits for the minimize, and the loop then waits until the window is no longer
    // viewable.
    ASSERT_TRUE(RunLoopUntil([&] { return !window.IsViewable(); }, 10s)) << "the window stayed on screen";
  }

  bool Raised(const XWindow& window) {
    return RunLoopUntil(
        [&] {
          auto active = XWindow::Active();
          // Being viewable is not enough; the window must also be the active one.
          return window.IsViewable() && active && active->id() == window.id();
        },
        20s);
  }

  void ExpectTheProgramsWindow(const XWindow& window, const std::string& name) {
    SCOPED_TRACE(name);
    // xprop prints WM_CLASS as the instance name, then the class, so this checks both: the
    // window's name first, then the application id.
    EXPECT_NE(Property(window, "WM_CLASS").find("\"" + name + "\", \"" + build_config::kAppId + "\""),
              std::string::npos)
        << Property(window, "WM_CLASS");
    EXPECT_NE(Property(window, "_GTK_APPLICATION_ID").find(std::string("\"") + build_config::kAppId + "\""),
              std::string::npos);
    // The largest icon comes first; its width and height are all xprop needs to name it.
    EXPECT_NE(Property(window, "_NET_WM_ICON", 8).find("Icon (256 x 256)"), std::string::npos)
        << Property(window, "_NET_WM_ICON", 8);
  }

  int starts_ = 0;
};

TEST_F(DesktopTest, WindowsShareTheProgramsClassIdAndIconAndOwnedOnesStayOutOfTheTaskBar) {
  StartupNotifications launcher;
  // The startup id ending in _TIME0 is the one the launcher expects to be told is finished.
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(Environment("vorl-desktop-test_TIME0")));
  EXPECT_TRUE(launcher.WaitForRemoval("vorl-desktop-test_TIME0", 20s)) << "the startup notification never ended";
  ExpectTheProgramsWindow(*start_, "Game_start");
  ExpectTheProgramsWindow(*login_, "Game_login");
  EXPECT_TRUE(InTaskBar(*start_)) << Property(*start_, "_NET_WM_STATE");
  // The login window is owned by the start window, so it stays out of the task bar and pager.
  EXPECT_TRUE(OutOfTaskBarAndPager(*login_)) << Property(*login_, "_NET_WM_STATE");

  ASSERT_TRUE(Ask("login", R"({"do":"navigate","url":")" + kGameAddress + "\"}"));
  auto game = XWindow::WaitFor(client_->pid(), "Game_client", 20s);
  ASSERT_TRUE(game) << "no game window";
  ASSERT_FALSE(PageOf("game").empty()) << "the game page never came alive";
  ASSERT_TRUE(Ask("game", R"({"do":"toast","text":"hello"})"));
  auto toast = XWindow::WaitFor(client_->pid(), "Toast", 5s);
  ASSERT_TRUE(toast) << "no toast";
  ExpectTheProgramsWindow(*game, "Game_client");
  ExpectTheProgramsWindow(*toast, "Toast");
  EXPECT_TRUE(InTaskBar(*game)) << Property(*game, "_NET_WM_STATE");
  EXPECT_TRUE(OutOfTaskBarAndPager(*toast)) << Property(*toast, "_NET_WM_STATE");
  // Shadows show where the screen composites.
  for (const XWindow& shadow : XWindow::FindAll(client_->pid(), "ShadowWindow", true)) {
    ExpectTheProgramsWindow(shadow, "ShadowWindow");
    EXPECT_TRUE(OutOfTaskBarAndPager(shadow)) << Property(shadow, "_NET_WM_STATE");
  }
}

// what names each case in the test names that NameByWhat makes.
struct BrokenIcon {
  const char* what;
  // Puts something unusable at the icon's place.
  void (*plant)(const std::string& icon);
};

class BrokenIconTest : public DesktopTest, public testing::WithParamInterface<BrokenIcon> {};

TEST_P(BrokenIconTest, LeavesTheClientWithoutItsIconAndNothingElse) {
  const std::string icon = program_->folder() + "/resources/icon.png";
  // The icon is removed first so that each plant starts from no file; mkfifo would fail on a path
  // that already exists.
  fs::remove(icon);
  GetParam().plant(icon);
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(Environment()));
  // The client still logs in, which shows the broken icon stops nothing but the icon.
  EXPECT_TRUE(Requested(kLoginRequest));
  EXPECT_NE(EngineLog().find("the product icon " + icon + " cannot be used"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, BrokenIconTest,
    testing::Values(BrokenIcon{"not an image", [](const std::string& icon) { std::ofstream(icon) << "GIF89a?"; }},
                    BrokenIcon{"far too large",
                               [](const std::string& icon) {
                                 // A 4000 by 4000 PNG of one colour, a real image of a size the
                                 // client turns down.
                                 const std::string make = "convert -size 4000x4000 xc:red PNG32:" + Quote(icon);
                                 ASSERT_EQ(e2e::Run(make).exit_code, 0);
                               }},
                    // A pipe nobody writes to would hold a reader that waited for it.
                    BrokenIcon{"a pipe", [](const std::string& icon) { ASSERT_EQ(mkfifo(icon.c_str(), 0600), 0); }}),
    test_support::NameByWhat());

TEST_F(DesktopTest, ASecondStartBringsTheRunningClientForwardAndEnds) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(Environment()));
  ASSERT_NO_FATAL_FAILURE(Minimize(*start_));

  StartupNotifications launcher;
  // The second start carries its own startup id, which the running client must also end for the
  // launcher.
  auto second = StartAgain(*program_, "vorl-second-start_TIME0");
  std::optional<int> code = second->WaitForExit(20s);
  ASSERT_TRUE(code) << "the second start kept running";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(launcher.WaitForRemoval("vorl-second-start_TIME0", 5s)) << "the second start left the launcher waiting";
  EXPECT_TRUE(Raised(*start_)) << "the running client's start window did not come forward";
  EXPECT_TRUE(client_->Running());
  // The second process opened no start window of its own.
  EXPECT_EQ(XWindow::FindAll(second->pid(), "Game_start", false).size(), 0u);
  // Exactly one login request shows the running client kept its session.
  EXPECT_EQ(CountRequests(kLoginRequest), 1u) << "the second start logged in again";

  // During the game it is the game window that the player gets back.
  ASSERT_TRUE(Ask("login", R"({"do":"navigate","url":")" + kGameAddress + "\"}"));
  auto game = XWindow::WaitFor(client_->pid(), "Game_client", 20s);
  ASSERT_TRUE(game) << "no game window";
  ASSERT_NO_FATAL_FAILURE(Minimize(*game));
  auto third = StartAgain(*program_);
  EXPECT_EQ(third->WaitForExit(20s), 0);
  EXPECT_TRUE(Raised(*game)) << "the game window did not come forward";
  // With the game running, only the game window comes back; the start window stays hidden.
  EXPECT_FALSE(start_->IsViewable());
}

TEST_F(DesktopTest, AProgramFolderWithItsOwnDataRunsBeside) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(Environment()));
  // Another folder gets its own launch settings with user u2, so its lock and socket differ from
  // the first client's.
  InstalledProgram other(VORL_PROGRAM_DIR, temp_.path() + "other");
  other.WriteLaunchSettings("u2", "s2", "t2");
  auto beside = StartAgain(other);
  EXPECT_TRUE(XWindow::WaitFor(beside->pid(), "Game_login", 30s)) << "the other folder's client did not open";
  EXPECT_TRUE(beside->Running());
  EXPECT_TRUE(client_->Running());
}

TEST_F(DesktopTest, AClientKilledOutrightLeavesNothingThatBlocksTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(Launch(Environment()));
  ASSERT_TRUE(XWindow::WaitFor(client_->pid(), "Game_start", 20s));
  // SIGKILL gives the client no chance to remove its lock or socket.
  kill(client_->pid(), SIGKILL);
  ASSERT_TRUE(client_->WaitForExit(10s));
  // The lock and socket left behind must not stop the next start, which the rest of this test
  // checks.
  EXPECT_FALSE(fs::is_empty(Runtime() + "/" + build_config::kAppId)) << "the killed client's lock and socket stay";

  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(Environment()));
  auto second = StartAgain(*program_);
  EXPECT_EQ(second->WaitForExit(20s), 0) << "the restarted client does not hold its folder";
}

TEST_F(DesktopTest, HostilePeersOnTheClientsSocketChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(Environment()));
  ASSERT_NO_FATAL_FAILURE(Minimize(*start_));
  std::string socket_path;
  for (const auto& entry : fs::directory_iterator(Runtime() + "/" + build_config::kAppId)) {
    // The runtime folder for the app id is searched for the client's socket by its .socket
    // extension.
    if (entry.path().extension() == ".socket") socket_path = entry.path().string();
  }
  ASSERT_FALSE(socket_path.empty());

  // The third string is built with length 10 so its leading NUL byte is kept. The last one is 1
  // MiB of 'r', more than the client reads before closing.
  for (const std::string& bytes : {std::string("quit\n"), std::string("raise /etc/passwd\n"),
                                   std::string("\x00\xff garbage", 10), std::string(1 << 20, 'r')}) {
    SCOPED_TRACE(bytes.substr(0, 20));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zero-filled and at most size minus 1 bytes are copied, so sun_path always
    // ends in a NUL.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The client reads what it needs to refuse and closes, which ends the sending of the rest.
    for (size_t at = 0; at < bytes.size();) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
      // end the test.
      ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (sent <= 0) break;
      at += static_cast<size_t>(sent);
    }
    // Shutting down the write side lets the client see the end of the stream while the socket can
    // still read.
    shutdown(fd, SHUT_WR);
    char byte;
    // 0 means the client closed without a word; a negative value is a reset. Either way no byte
    // came back.
    EXPECT_LE(recv(fd, &byte, 1, 0), 0) << "the client answered";
    close(fd);
    EXPECT_TRUE(client_->Running());
    EXPECT_FALSE(start_->IsViewable()) << "the start window came forward";
  }
  // The client still hears the player.
  auto second = StartAgain(*program_);
  // The second start still gets through to the running client, which raises the start window and
  // lets the second start end with 0.
  EXPECT_EQ(second->WaitForExit(20s), 0);
  EXPECT_TRUE(Raised(*start_));
}

}  // namespace
