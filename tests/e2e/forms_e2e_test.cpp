// The installed program as a player meets it: started from a copy of the program folder against the
// demo operator on loopback, watched through its X windows and the site's request log. Pages are
// driven through the site's remote control, so no test clicks inside a web page.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "build_config.h"
#include "demo_site.h"
#include "e2e_support.h"

namespace {

using namespace e2e;

const std::string kHttp = "http://";
const std::string kLoginRequest = std::string(build_config::kAccessAddress) + "&uid=u1&suid=s1&token=t1";
const std::string kGameAddress = kHttp + build_config::kGameHost + "/wd/client?m=game&sid=1|%E4%B8%80%E5%8C%BA|%E5%8B%87%E8%80%85";
const std::string kGameTitle = "一区-勇者";
constexpr int kLoginOffsetX = 482;
constexpr int kLoginOffsetY = 288;

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A small file system mounted at `path` for one test, with mount(8)'s `options`; only root may mount.
class TestMount {
 public:
  TestMount(const std::string& path, const std::string& options) : path_(path) {
    std::filesystem::create_directories(path);
    mounted_ = mount("vorl-test", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TestMount() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Fills the file system under `folder` to its last byte.
void FillUp(const std::string& folder) {
  std::ofstream filler(folder + "/filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), block.size()) && filler.flush()) {
  }
}

class ClientTest : public ClientFixture {
 protected:
  ClientTest() : ClientFixture("vorl-e2e") {}

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartSiteAndInstall(DemoSiteOptions())); }

  std::optional<XWindow> Window(const char* wm_class, std::chrono::milliseconds timeout = 20s) {
    return XWindow::WaitFor(client_->pid(), wm_class, timeout);
  }
  bool Visible(const char* wm_class) { return XWindow::Find(client_->pid(), wm_class, true).has_value(); }

  bool Requested(const std::string& url, std::chrono::milliseconds timeout = 15s) {
    return site_->WaitForRequest([&](const demo::RequestRecord& r) { return r.url == url; }, timeout).has_value();
  }

  // Opens the game from the login page and waits for its window and its page.
  void OpenGame() {
    ASSERT_TRUE(Ask("login", R"({"do":"navigate","url":)" + JsonText(kGameAddress) + "}"));
    auto game = Window("Game_client");
    ASSERT_TRUE(game) << "no game window";
    game_ = std::make_unique<XWindow>(*game);
    ASSERT_TRUE(Requested(kGameAddress));
    ASSERT_FALSE(PageOf("game").empty()) << "the game page never came alive";
  }

  void ExpectLoginAtItsOffset() {
    Geometry start = start_->GetGeometry();
    Geometry login;
    bool placed = RunLoopUntil(
        [&] {
          start = start_->GetGeometry();
          login = login_->GetGeometry();
          return login.x == start.x + kLoginOffsetX && login.y == start.y + kLoginOffsetY;
        },
        5s);
    EXPECT_TRUE(placed) << "start at " << start.x << "," << start.y << ", login at " << login.x << "," << login.y;
  }

  std::unique_ptr<XWindow> game_;
};

TEST_F(ClientTest, StartWindowCentredAndTheLoginWindowFollowsIt) {
  site_->SetLoginDelay(2500ms);
  ASSERT_NO_FATAL_FAILURE(Launch());
  start_ = Window("Game_start");
  ASSERT_TRUE(start_);
  EXPECT_EQ(start_->Title(), build_config::kProductName);
  ScreenSize screen = GetScreenSize();
  Geometry start = start_->GetGeometry();
  EXPECT_NEAR(start.x + start.width / 2, screen.width / 2, 1);
  EXPECT_NEAR(start.y + start.height / 2, screen.height / 2, 1);

  // The login page is on its way and the server holds it back: nothing of the login window shows.
  auto request = site_->WaitForRequest([](const demo::RequestRecord& r) { return r.url == kLoginRequest; }, 20s);
  ASSERT_TRUE(request) << "the login request did not carry the launch values";
  const auto answered = request->at + 2500ms;
  while (Clock::now() < answered - 300ms) {
    EXPECT_FALSE(Visible("Game_login")) << "shown before its page";
    std::this_thread::sleep_for(100ms);
  }

  login_ = Window("Game_login");
  ASSERT_TRUE(login_);
  EXPECT_GE(Clock::now(), answered);
  ExpectLoginAtItsOffset();

  // Dragged by its caption band, the start window takes the login window along.
  start_->Drag(400, 14 + 18, 150, 80);
  EXPECT_TRUE(RunLoopUntil([&] { return start_->GetGeometry().x == start.x + 150; }, 5s));
  ExpectLoginAtItsOffset();
}

TEST_F(ClientTest, GameWindowOpensMaximisedTitledAndReturnsToTheLoginPage) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  const std::string login_page = PageOf("login");
  ASSERT_NO_FATAL_FAILURE(OpenGame());

  EXPECT_TRUE(RunLoopUntil([&] { return game_->IsMaximized(); }, 5s));
  EXPECT_EQ(game_->Title(), kGameTitle);
  EXPECT_EQ(XWindow::FindAll(client_->pid(), "Game_client", false).size(), 1u);
  EXPECT_TRUE(RunLoopUntil([&] { return !Visible("Game_start") && !Visible("Game_login"); }, 5s));
  EXPECT_EQ(CountRequests(kGameAddress), 1u) << "the login browser must not load the game itself";
  EXPECT_EQ(PageOf("login"), login_page) << "the login page did not stay in place";

  const size_t login_loads = CountRequests(kLoginRequest);
  Geometry game = game_->GetGeometry();
  game_->Click(game.width - 23, 18);  // "btn_close", at the right end of the caption band
  EXPECT_TRUE(RunLoopUntil([&] { return !XWindow::Find(client_->pid(), "Game_client", false); }, 10s));
  EXPECT_TRUE(RunLoopUntil([&] { return Visible("Game_start") && Visible("Game_login"); }, 10s));
  ExpectLoginAtItsOffset();
  EXPECT_TRUE(RunLoopUntil([&] { return CountRequests(kLoginRequest) == login_loads + 1; }, 10s))
      << "the login page was not reloaded";
  EXPECT_TRUE(client_->Running());
}

TEST_F(ClientTest, F11FillsTheScreenWithTheGameAndBringsItBackAndF5ReloadsIt) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  ASSERT_NO_FATAL_FAILURE(OpenGame());
  ASSERT_TRUE(RunLoopUntil([&] { return game_->IsMaximized(); }, 5s));
  const Geometry before = game_->GetGeometry();
  const ScreenSize screen = GetScreenSize();
  auto at = [&](const Geometry& expected) {
    const Geometry now = game_->GetGeometry();
    return now.x == expected.x && now.y == expected.y && now.width == expected.width && now.height == expected.height;
  };

  game_->Key("F11");
  EXPECT_TRUE(RunLoopUntil([&] { return game_->IsFullscreen() && at({0, 0, screen.width, screen.height}); }, 10s))
      << "F11 did not fill the screen";
  game_->Key("F11");
  EXPECT_TRUE(RunLoopUntil([&] { return !game_->IsFullscreen() && game_->IsMaximized() && at(before); }, 10s))
      << "F11 again did not bring the window back";

  const size_t loads = CountRequests(kGameAddress);
  game_->Key("F5");
  EXPECT_TRUE(RunLoopUntil([&] { return CountRequests(kGameAddress) == loads + 1; }, 10s)) << "F5 did not reload";
  game_->Key("ctrl+r");
  EXPECT_TRUE(RunLoopUntil([&] { return CountRequests(kGameAddress) == loads + 2; }, 10s)) << "Ctrl+R did not reload";
}

TEST_F(ClientTest, PageMessagesShowAsAToastAndTheGameIsMutedWhileInactive) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  ASSERT_NO_FATAL_FAILURE(OpenGame());

  auto answer = Ask("game", R"({"do":"toast","text":"<b>hello</b>"})");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->result, R"({"error":false,"result":{"message":"Success."}})");
  auto toast = Window("Toast", 5s);
  ASSERT_TRUE(toast) << "no toast";
  Geometry t = toast->GetGeometry(), g = game_->GetGeometry();
  EXPECT_NEAR(t.x + t.width / 2, g.x + g.width / 2, 2) << "the toast is centred over its window";
  EXPECT_NEAR(t.y + t.height / 2, g.y + g.height / 2, 2) << "the toast is centred over its window";
  const std::string shot = std::string(VORL_E2E_OUTPUT_DIR) + "/toast.png";
  ASSERT_TRUE(Screenshot(shot));
  // Right of the mark, the text stands light on the toast's dark ground (the mark, the frame and the
  // ground are all darker).
  EXPECT_GT(BrightestIn(shot, Geometry{t.x + 70, t.y + 20, t.width - 120, t.height - 40}), 0.8)
      << "the toast shows no text";
  EXPECT_TRUE(RunLoopUntil([&] { return !Visible("Toast"); }, 6s)) << "the toast did not close itself";

  auto missing = Ask("game", R"({"do":"call","name":"NoSuchFunction","value":1})");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->result, R"({"error":true,"result":{"message":"Function does not exist."}})");

  // Another application takes the focus: the game goes quiet, and speaks again when it comes back.
  game_->Activate();
  ChildProcess other({"/usr/bin/xmessage", "-center", "another application"}, {}, temp_.path(), "/dev/null");
  auto other_window = XWindow::WaitFor(0, "Xmessage", 10s);
  ASSERT_TRUE(other_window);
  other_window->Activate();
  EXPECT_TRUE(RunLoopUntil([&] { return EngineLog().find("game audio muted") != std::string::npos; }, 5s));
  game_->Activate();
  EXPECT_TRUE(RunLoopUntil(
      [&] {
        std::string log = EngineLog();
        return log.rfind("game audio unmuted") != std::string::npos &&
               log.rfind("game audio unmuted") > log.rfind("game audio muted");
      },
      5s));
}

TEST_F(ClientTest, CancelledAddressesLeaveTheLoginPageAndReachNoServer) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  const std::string page = PageOf("login");
  ASSERT_FALSE(page.empty());
  const std::string refused[] = {
      kHttp + build_config::kPaymentHost + "/pay/order?item=gold",
      kHttp + build_config::kOperatorHost + "/kefu/",
      kHttp + build_config::kOperatorHost + "/mg/s/new_server/",
      kHttp + build_config::kGameHost + "/",
  };
  for (const std::string& url : refused) {
    ASSERT_TRUE(Ask("login", R"({"do":"navigate","url":)" + JsonText(url) + "}")) << url;
    // Long enough for a navigation that went ahead to reach the server and replace the page.
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(PageOf("login"), page) << url << " replaced the login page";
    EXPECT_EQ(CountRequests(url), 0u) << url << " reached the server";
  }
  EXPECT_TRUE(XWindow::Find(client_->pid(), "Game_login", true));

  // The game's client pages under /wd/ do load in the login window.
  const std::string notice = kHttp + build_config::kGameHost + "/wd/notice.html";
  site_->PushAction("login", R"({"do":"navigate","url":)" + JsonText(notice) + "}");
  EXPECT_TRUE(Requested(notice));
  EXPECT_TRUE(RunLoopUntil([&] { return PageOf("login") != page; }, 10s));
}

TEST_F(ClientTest, NewWindowRequestsGoToTheDesktopBrowserOrStayInTheGame) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  // A web address opens in the desktop's browser, and the login page follows it where the rules
  // allow...
  const std::string news = kHttp + build_config::kOperatorHost + "/news.html";
  std::string page = PageOf("login");
  // The page goes away with its own request: no answer to wait for.
  site_->PushAction("login", R"({"do":"open","url":)" + JsonText(news) + "}");
  EXPECT_TRUE(browser_->WaitForOpened(news, 10s));
  EXPECT_TRUE(Requested(news));
  EXPECT_TRUE(RunLoopUntil([&] { return PageOf("login") != page; }, 10s));

  // ...and stays where they do not.
  page = PageOf("login");
  const std::string pay = kHttp + build_config::kPaymentHost + "/pay/order?item=gold";
  ASSERT_TRUE(Ask("login", R"({"do":"blank","url":)" + JsonText(pay) + "}"));
  EXPECT_TRUE(browser_->WaitForOpened(pay, 10s));
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(PageOf("login"), page);
  EXPECT_EQ(CountRequests(pay), 0u);

  // In the game window the new page replaces the game page, and nothing goes outside.
  ASSERT_TRUE(Ask("login", R"({"do":"navigate","url":)" + JsonText(kGameAddress) + "}"));
  ASSERT_TRUE(Window("Game_client"));
  ASSERT_FALSE(PageOf("game").empty());
  const std::string in_game = news + "?role=game";
  const size_t opened = browser_->Opened().size();
  site_->PushAction("game", R"({"do":"open","url":)" + JsonText(in_game) + "}");
  EXPECT_TRUE(Requested(in_game));
  EXPECT_EQ(browser_->Opened().size(), opened);
  EXPECT_EQ(XWindow::FindAll(client_->pid(), "Game_client", false).size(), 1u);
}

TEST_F(ClientTest, StartWindowCloseButtonEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  Geometry start = start_->GetGeometry();
  start_->Click(start.width - 14 - 24, 14 + 18);  // "btn_close" at the right end of the caption band
  EXPECT_EQ(client_->WaitForExit(15s), std::optional<int>(0));
}

TEST_F(ClientTest, ClosingTheLoginWindowEndsTheProgramOnceItsBrowserIsGone) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  login_->Key("alt+F4");
  EXPECT_EQ(client_->WaitForExit(15s), std::optional<int>(0));
}

TEST_F(ClientTest, ClosingTheGameWindowByTheWindowManagerAlsoReturnsToTheLoginWindow) {
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  ASSERT_NO_FATAL_FAILURE(OpenGame());
  game_->Key("alt+F4");
  EXPECT_TRUE(RunLoopUntil([&] { return !XWindow::Find(client_->pid(), "Game_client", false); }, 10s));
  // Left hidden, the start and login windows would leave a program with nothing on screen.
  EXPECT_TRUE(RunLoopUntil([&] { return Visible("Game_start") && Visible("Game_login"); }, 10s));
  ExpectLoginAtItsOffset();
  std::this_thread::sleep_for(1500ms);  // the quit request waits while the login browser lives
  EXPECT_TRUE(client_->Running());
}

TEST_F(ClientTest, AProgramFolderThatCannotHoldItsDataStillGivesPagesTheirBridge) {
  // A file where the data folder belongs: the engine keeps its data in memory, and the module the
  // engine loads gets a private folder of this run, gone when the client ends.
  std::ofstream(program_->folder() + "/cef_temp") << "not a folder";
  const std::string run_temp = temp_.path() + "run-temp";
  std::filesystem::create_directories(run_temp);
  auto module_folders = [&] {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run_temp)) {
      count += entry.path().filename().string().starts_with("vorl-bridge-");
    }
    return count;
  };
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage({"TMPDIR=" + run_temp}));
  auto answer = Ask("login", R"({"do":"toast","text":"bridge"})");
  ASSERT_TRUE(answer) << "the page's call went unanswered";
  EXPECT_EQ(answer->result, R"({"error":false,"result":{"message":"Success."}})");
  EXPECT_EQ(module_folders(), 1u);

  ASSERT_EQ(kill(client_->pid(), SIGTERM), 0);
  EXPECT_EQ(client_->WaitForExit(15s), std::optional<int>(0));
  EXPECT_EQ(module_folders(), 0u);
}

TEST_F(ClientTest, ALinkInTheDataFoldersPlaceIsNeverFollowed) {
  // Whatever the link points at gets none of the player's cookies, cache or log.
  const std::string elsewhere = temp_.path() + "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, program_->folder() + "/cef_temp");
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  ASSERT_FALSE(PageOf("login").empty()) << "the login page never came alive";
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  EXPECT_NE(test_support::ReadFile(temp_.path() + "client.log").find("not a private folder"), std::string::npos);
}

// A data folder on a full or a read-only disk: the client starts with its data in memory, its pages
// keep their bridge, and the player is told that the login will not be remembered.
TEST_F(ClientTest, ADataFolderThatTakesNoFilesStillStartsAndSaysSo) {
  struct Disk {
    const char* name;
    const char* options;
    bool fill;
  };
  for (const Disk& disk : {Disk{"full", "size=128k,mode=0700", true}, Disk{"read-only", "ro,mode=0700", false}}) {
    SCOPED_TRACE(disk.name);
    const std::string data = program_->folder() + "/cef_temp";
    TestMount mount(data, disk.options);
    if (!mount.mounted()) GTEST_SKIP() << "cannot mount a file system here (not root)";
    if (disk.fill) FillUp(data);
    // The temporary folder on the same full disk: the page bridge's module goes elsewhere.
    ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage({"TMPDIR=" + data}));
    EXPECT_TRUE(XWindow::WaitFor(client_->pid(), "Toast", 10s)) << "no notice that the login is not kept";
    auto answer = Ask("login", R"({"do":"toast","text":"bridge"})");
    ASSERT_TRUE(answer) << "the page's call went unanswered";
    ASSERT_EQ(kill(client_->pid(), SIGTERM), 0);
    EXPECT_EQ(client_->WaitForExit(15s), std::optional<int>(0));
    EXPECT_EQ(test_support::ReadFile(temp_.path() + "client.log").find("not a private folder"), std::string::npos);
  }
}

TEST_F(ClientTest, TheModuleFolderOfAKilledRunGoesAtTheNextStart) {
  std::ofstream(program_->folder() + "/cef_temp") << "not a folder";
  const std::string run_temp = temp_.path() + "run-temp";
  std::filesystem::create_directories(run_temp);
  auto module_folders = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run_temp)) {
      if (entry.path().filename().string().starts_with("vorl-bridge-")) names.push_back(entry.path().filename());
    }
    return names;
  };
  // Someone else's folder of the same name stays: only what is this user's and of a gone run is removed.
  std::filesystem::create_directory_symlink(temp_.path(), run_temp + "/vorl-bridge-1-linked");

  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage({"TMPDIR=" + run_temp}));
  ASSERT_EQ(module_folders().size(), 2u);
  const pid_t killed = client_->pid();
  ASSERT_EQ(kill(killed, SIGKILL), 0);
  client_->WaitForExit(15s);
  ASSERT_EQ(module_folders().size(), 2u) << "a killed run cleans up nothing";

  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage({"TMPDIR=" + run_temp}));
  std::vector<std::string> left = module_folders();
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "vorl-bridge-1-linked");
  EXPECT_TRUE(left[1].starts_with("vorl-bridge-" + std::to_string(client_->pid()) + "-")) << left[1];
}

}  // namespace
