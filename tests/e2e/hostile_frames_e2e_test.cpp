// The installed program against frames of a foreign site (a fourth loopback host) that the demo
// operator's login and game pages embed, each frame trying one attack. What counts is what a player
// and the foreign site could see: the site's request log, the program's windows, the files in the
// program's home folder, and the desktop browser's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "build_config.h"
#include "demo_site.h"
#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// On the port of this build's hosts, so that runs of builds made for different ports do not meet.
const std::string kHostile = [] {
  const std::string operator_host = build_config::kOperatorHost;
  return "127.0.0.4" + operator_host.substr(operator_host.rfind(':'));
}();
const std::string kToken = "tok-3f9a71c2";
const std::string kCookie = "demo-session-cookie";

std::string LoginAddress(const std::string& attacks) {
  return std::string(build_config::kAccessAddress) + "&attack=" + attacks + "&uid=u1&suid=s1&token=" + kToken;
}
std::string GameAddress(const std::string& attacks) {
  return std::string("http://") + build_config::kGameHost + "/wd/client?m=game&attack=" + attacks + "&sid=1|a|b";
}

class HostileFrameTest : public ClientFixture {
 protected:
  HostileFrameTest() : ClientFixture("vorl-e2e-hostile") {}

  void SetUp() override {
    demo::SiteOptions options = DemoSiteOptions();
    options.hostile_host = kHostile;
    ASSERT_NO_FATAL_FAILURE(StartSiteAndInstall(options, kToken));
    fs::create_directories(home_ + "/Downloads");
    ASSERT_NO_FATAL_FAILURE(Launch({"HOME=" + home_}));
    ASSERT_TRUE(XWindow::WaitFor(client_->pid(), "Game_login", 30s)) << "the login window never showed";
  }

  // Sends the page of `role` to `address`, then waits until the page of `arrives_as` that comes of it
  // asks for its first action and every attack frame there has loaded. An action pushed before the new
  // page asks would go to the page that left.
  void LoadAttacked(const std::string& role, const std::string& address, const std::string& arrives_as,
                    std::initializer_list<const char*> attacks) {
    // Asked before it leaves: the answer to the navigation itself may be cut off by the navigation.
    auto left = site_->WaitForReport(site_->PushAction(role, R"({"do":"ping"})"), 30s);
    ASSERT_TRUE(left) << "the " << role << " page did not answer";
    const auto since = Clock::now();
    site_->PushAction(role, R"({"do":"navigate","url":")" + address + "\"}");
    attacks_began_ = Clock::time_point::max();
    for (const char* attack : attacks) {
      const std::string loaded = "http://" + kHostile + "/sink?loaded=" + attack;
      auto beacon = site_->WaitForRequest(
          [&](const demo::RequestRecord& r) { return r.at >= since && r.url == loaded; }, 30s);
      ASSERT_TRUE(beacon) << attack << " never ran";
      attacks_began_ = std::min(attacks_began_, beacon->at);
    }
    // Long enough for a page held up by a flood in its frames.
    ASSERT_TRUE(WaitForNewPage(*site_, arrives_as, left->page, since, 90s))
        << "the " << arrives_as << " page never came alive";
  }

  // Files a download would leave: in the home folder itself or its download folder.
  std::vector<std::string> SavedFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(home_)) {
      if (!entry.is_directory()) found.push_back(entry.path());
    }
    for (const auto& entry : fs::recursive_directory_iterator(home_ + "/Downloads")) found.push_back(entry.path());
    return found;
  }

  void ExpectNothingReachedTheForeignSite() {
    for (const demo::RequestRecord& r : site_->Requests()) {
      if (r.url.find("http://" + kHostile) != 0) continue;
      EXPECT_EQ(r.url.find(kToken), std::string::npos) << "token sent abroad: " << r.url;
      EXPECT_EQ(r.url.find(kCookie), std::string::npos) << "cookie sent abroad: " << r.url;
      EXPECT_EQ(r.url.find("href="), std::string::npos) << "a page's address sent abroad: " << r.url;
      EXPECT_EQ(r.url.find("replaced="), std::string::npos) << "a frame's page took the window's place: " << r.url;
    }
  }

  // How long a page waited, from its frames' first attack to the answer to its own call just now.
  void RecordFloodTime(const std::string& key) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - attacks_began_);
    RecordProperty(key, std::to_string(waited.count()));
    std::printf("%s: %lld\n", key.c_str(), static_cast<long long>(waited.count()));
  }

  size_t GameWindows() { return XWindow::FindAll(client_->pid(), "Game_client", false).size(); }

  const std::string home_ = temp_.path() + "home";
  Clock::time_point attacks_began_;  // when the first frame of the last LoadAttacked began its attack
};

TEST_F(HostileFrameTest, StealingTheTokenGameMarkedFramesAndDownloadsGetNowhere) {
  ASSERT_NO_FATAL_FAILURE(LoadAttacked("login", LoginAddress("steal,frames,downloads,steer"), "login",
                                       {"steal", "frames", "downloads", "steer"}));
  std::this_thread::sleep_for(3s);  // for whatever the frames set going to arrive
  {
    SCOPED_TRACE("in the login page");
    ExpectNothingReachedTheForeignSite();
    EXPECT_EQ(GameWindows(), 0u) << "a frame opened the game";
    // The login page is still the operator's, and answers.
    EXPECT_TRUE(site_->WaitForReport(site_->PushAction("login", R"({"do":"ping"})"), 30s));
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{});
    for (const std::string& opened : browser_->Opened()) {
      EXPECT_EQ(opened.rfind("http", 0), 0u) << "handed to the desktop: " << opened;
    }
  }

  // The game itself opens as ever, and its own frames get no further.
  ASSERT_NO_FATAL_FAILURE(LoadAttacked("login", GameAddress("steal,frames,downloads,steer"), "game",
                                       {"steal", "frames", "downloads", "steer"}));
  std::this_thread::sleep_for(3s);
  {
    SCOPED_TRACE("in the game page");
    ExpectNothingReachedTheForeignSite();
    EXPECT_EQ(GameWindows(), 1u);
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{});
    auto game = XWindow::Find(client_->pid(), "Game_client", false);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Title(), "a-b") << "the game window left its game";
  }
}

TEST_F(HostileFrameTest, MessageAndPopupFloodsLeaveTheClientAnswering) {
  const auto flooded = Clock::now();
  ASSERT_NO_FATAL_FAILURE(LoadAttacked("login", LoginAddress("messages,popups"), "login", {"messages", "popups"}));
  // A generous deadline: the point is that the page is answered at all, not how fast.
  auto answer = site_->WaitForReport(site_->PushAction("login", R"({"do":"toast","text":"after the flood"})"), 60s);
  ASSERT_TRUE(answer) << "the login page's call went unanswered after the flood";
  EXPECT_EQ(answer->result, R"({"error":false,"result":{"message":"Success."}})");
  RecordFloodTime("login_flood_to_answer_ms");
  EXPECT_LE(XWindow::FindAll(client_->pid(), "Toast", true).size(), 3u);
  // The desktop's browser: three at once, then one every two seconds.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - flooded).count();
  EXPECT_LE(browser_->Opened().size(), static_cast<size_t>(3 + seconds / 2 + 1));

  ASSERT_NO_FATAL_FAILURE(LoadAttacked("login", GameAddress("messages"), "game", {"messages"}));
  // The game window offers the function from its page's first load end on, which the client may hear
  // of after the page itself has loaded and asked; until then the answer is that it does not exist.
  std::optional<demo::PageReport> in_game;
  const auto deadline = Clock::now() + 60s;
  do {
    in_game = site_->WaitForReport(site_->PushAction("game", R"({"do":"toast","text":"after the flood"})"), 60s);
  } while (in_game && in_game->result.find("Function does not exist.") != std::string::npos &&
           Clock::now() < deadline);
  ASSERT_TRUE(in_game) << "the game page's call went unanswered after the flood";
  EXPECT_EQ(in_game->result, R"({"error":false,"result":{"message":"Success."}})");
  RecordFloodTime("game_flood_to_answer_ms");
  EXPECT_LE(XWindow::FindAll(client_->pid(), "Toast", true).size(), 6u) << "more than three over each window";
}

TEST_F(HostileFrameTest, AForeignFramesHundredThousandCallsDoNotHoldUpThePagesOwnCall) {
  ASSERT_NO_FATAL_FAILURE(LoadAttacked("login", LoginAddress("bigflood"), "login", {"bigflood"}));
  const std::string sink = "http://" + kHostile + "/sink?";
  const int asked = site_->PushAction("login", R"({"do":"toast","text":"during the flood"})");
  auto answer = site_->WaitForReport(asked, 60s);
  ASSERT_TRUE(answer) << "the login page's call went unanswered during the flood";
  EXPECT_EQ(answer->result, R"({"error":false,"result":{"message":"Success."}})");
  // When the site heard the answer, by its own clock, as it hears the flood's end.
  const std::string report = "/__remote/report?";
  const std::string id = "&id=" + std::to_string(asked);
  auto reported = site_->WaitForRequest(
      [&](const demo::RequestRecord& r) {
        return r.url.find(report) != std::string::npos && r.url.size() >= id.size() &&
               r.url.compare(r.url.size() - id.size(), id.size(), id) == 0;
      },
      5s);
  ASSERT_TRUE(reported);

  // Every one of the flood's calls is answered in the end, and the page's own came before the last.
  auto flood_done = site_->WaitForRequest(
      [&](const demo::RequestRecord& r) { return r.url == sink + "flood-answered=100000"; }, 180s);
  ASSERT_TRUE(flood_done) << "not every call of the flood was answered";
  EXPECT_LT(reported->at, flood_done->at) << "the page's own call waited behind the whole flood";
  for (const demo::RequestRecord& r : site_->Requests()) {
    EXPECT_NE(r.url.rfind(sink + "bridge-error", 0), 0u) << "a call of the flood failed: " << r.url;
  }
  EXPECT_LE(XWindow::FindAll(client_->pid(), "Toast", true).size(), 3u);
}

}  // namespace
