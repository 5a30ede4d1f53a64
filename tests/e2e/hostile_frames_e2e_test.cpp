// The installed program against frames of a foreign site (a fourth loopback host) that the demo
// operator's login and game pages embed, each frame trying one attack. What counts is what a player
// and the foreign site could see: the site's request log, the program's windows, the files in the
// program's home folder, and the desktop browser's record.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "build_config.h"
#include "demo_site.h"
#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const std::string kHostile = "127.0.0.4:47810";
const std::string kToken = "tok-3f9a71c2";
const std::string kCookie = "demo-session-cookie";

std::string LoginAddress(const std::string& attacks) {
  return std::string(build_config::kAccessAddress) + "&attack=" + attacks + "&uid=u1&suid=s1&token=" + kToken;
}
std::string GameAddress(const std::string& attacks) {
  return std::string("http://") + build_config::kGameHost + "/wd/client?m=game&attack=" + attacks + "&sid=1|a|b";
}

class HostileFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    demo::SiteOptions options;
    options.product_name = build_config::kProductName;
    options.operator_host = build_config::kOperatorHost;
    options.payment_host = build_config::kPaymentHost;
    options.game_host = build_config::kGameHost;
    options.hostile_host = kHostile;
    options.remote_control = true;
    site_ = std::make_unique<demo::DemoSite>(options);
    std::string error;
    ASSERT_TRUE(site_->Start(&error)) << error;
    program_ = std::make_unique<InstalledProgram>(VORL_PROGRAM_DIR, temp_.path());
    program_->WriteLaunchSettings("u1", "s1", kToken);
    browser_ = std::make_unique<RecordingBrowser>(temp_.path() + "/desktop");
    fs::create_directories(home_ + "/Downloads");
    auto environment = browser_->Environment();
    environment.push_back("HOME=" + home_);
    client_ = std::make_unique<ChildProcess>(std::vector<std::string>{program_->executable()}, environment,
                                             temp_.path(), temp_.path() + "/client.log");
    ASSERT_TRUE(XWindow::WaitFor(client_->pid(), "Game_login", 30s)) << "the login window never showed";
  }

  void TearDown() override {
    if (HasFailure()) {
      const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
      Screenshot(std::string(VORL_E2E_OUTPUT_DIR) + "/" + name + "-failure.png");
    }
    client_.reset();
    site_.reset();
  }

  // Sends the page of `role` to `address` and waits until every attack frame there has loaded.
  void LoadAttacked(const std::string& role, const std::string& address, std::initializer_list<const char*> attacks) {
    const auto since = Clock::now();
    site_->PushAction(role, R"({"do":"navigate","url":")" + address + "\"}");
    for (const char* attack : attacks) {
      const std::string loaded = "http://" + kHostile + "/sink?loaded=" + attack;
      EXPECT_TRUE(site_->WaitForRequest(
          [&](const demo::RequestRecord& r) { return r.at >= since && r.url == loaded; }, 30s))
          << attack << " never ran";
    }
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
    }
  }

  size_t GameWindows() { return XWindow::FindAll(client_->pid(), "Game_client", false).size(); }

  TempFolder temp_{"vorl-e2e-hostile"};
  const std::string home_ = temp_.path() + "/home";
  std::unique_ptr<demo::DemoSite> site_;
  std::unique_ptr<InstalledProgram> program_;
  std::unique_ptr<RecordingBrowser> browser_;
  std::unique_ptr<ChildProcess> client_;
};

TEST_F(HostileFrameTest, StealingTheTokenGameMarkedFramesAndDownloadsGetNowhere) {
  LoadAttacked("login", LoginAddress("steal,frames,downloads"), {"steal", "frames", "downloads"});
  std::this_thread::sleep_for(3s);  // for whatever the frames set going to arrive
  {
    SCOPED_TRACE("in the login page");
    ExpectNothingReachedTheForeignSite();
    EXPECT_EQ(GameWindows(), 0u) << "a frame opened the game";
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{});
    for (const std::string& opened : browser_->Opened()) {
      EXPECT_EQ(opened.rfind("http", 0), 0u) << "handed to the desktop: " << opened;
    }
  }

  // The game itself opens as ever, and its own frames get no further.
  LoadAttacked("login", GameAddress("steal,frames,downloads"), {"steal", "frames", "downloads"});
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

}  // namespace
