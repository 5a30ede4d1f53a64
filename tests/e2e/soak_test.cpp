// A long session with the installed program against the demo operator: the game window opened and
// closed again and again, the login page reloaded, its web process killed at one address after
// another. The client and every process under it must end where they began after a warm-up: memory,
// open files and child processes. The short form runs with the tests; VORL_SOAK_LONG=1 runs the
// long one and prints its figures.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "build_config.h"
#include "demo_site.h"
#include "e2e_support.h"
#include "support/process_tree.h"

namespace {

using namespace e2e;
using test_support::Descendants;
using test_support::IsWebProcess;
using test_support::IsZombie;
using test_support::PssKiB;
using test_support::ReadFile;

const std::string kHttp = "http://";
const std::string kLoginRequest = std::string(build_config::kAccessAddress) + "&uid=u1&suid=s1&token=t1";
const std::string kGameAddress = kHttp + build_config::kGameHost + "/wd/client?m=game&sid=1|S1|Bob";
const std::string kReloadOnce = "; reloading once";
const std::string kNotReloaded = "; ended again, not reloaded";

struct SoakSize {
  int warm_up_rounds;  // a game round and a reload each
  int game_cycles;
  int reloads;
  int kill_addresses;
};
// The engine fills its caches (pages, images, compiled scripts, fonts) over the first rounds; the long
// form warms up longer, so that what it measures afterwards is what every further round adds.
constexpr SoakSize kShort{2, 3, 3, 2};
constexpr SoakSize kLong{10, 200, 200, 20};
// The long form samples memory this often, to tell a plateau from steady growth in its output.
constexpr int kLongSampleEvery = 25;

bool LongForm() {
  const char* value = std::getenv("VORL_SOAK_LONG");
  return value && std::string(value) == "1";
}

// How many records of the engine log hold `what`. The log folds a record repeated at once into "last
// line repeated N more time(s)", and records that differ only in a query string look alike there.
size_t CountRecords(const std::string& log, const std::string& what) {
  static const std::string kRepeated = "last line repeated ";
  size_t count = 0;
  bool last_matched = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    size_t repeated = line.find(kRepeated);
    if (repeated != std::string::npos) {
      if (last_matched) count += std::strtoul(line.c_str() + repeated + kRepeated.size(), nullptr, 10);
      continue;
    }
    last_matched = line.find(what) != std::string::npos;
    count += last_matched;
  }
  return count;
}

struct FdCounts {
  int all = 0;
  int sockets = 0;
};

FdCounts CountFds(pid_t pid) {
  FdCounts counts;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  if (DIR* fds = opendir(folder.c_str())) {
    while (dirent* entry = readdir(fds)) {
      if (entry->d_name[0] == '.') continue;
      ++counts.all;
      std::error_code error;
      counts.sockets += std::filesystem::read_symlink(folder + "/" + entry->d_name, error).string().starts_with("socket:");
    }
    closedir(fds);
  }
  return counts;
}

// What the client's process tree holds at one moment. The engine's network process keeps a pool of
// connections to the site that opens and closes as it likes, so the engine's sockets are shown but
// held to nothing; every other file of the tree, and all of the client's own, are.
struct TreeFigures {
  long pss_kb = 0;
  int fds = 0;  // the client's, and the engine processes' other than sockets
  int client_fds = 0;
  int engine_sockets = 0;
  size_t processes = 0;
  size_t zombies = 0;
};

TreeFigures Measure(pid_t client) {
  TreeFigures figures;
  std::vector<pid_t> tree = Descendants(client);
  tree.push_back(client);
  for (pid_t pid : tree) {
    figures.pss_kb += PssKiB(pid);
    figures.zombies += IsZombie(pid);
    FdCounts fds = CountFds(pid);
    if (pid == client) {
      figures.client_fds = fds.all;
      figures.fds += fds.all;
    } else {
      figures.engine_sockets += fds.sockets;
      figures.fds += fds.all - fds.sockets;
    }
  }
  figures.processes = tree.size();
  return figures;
}

std::string Describe(const TreeFigures& f) {
  return std::to_string(f.pss_kb / 1024) + " MiB PSS, " + std::to_string(f.fds) + " fds (the client " +
         std::to_string(f.client_fds) + "; engine sockets besides " + std::to_string(f.engine_sockets) + "), " +
         std::to_string(f.processes) + " processes";
}

class SoakTest : public ClientFixture {
 protected:
  SoakTest() : ClientFixture("vorl-soak") {}

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartSiteAndInstall(DemoSiteOptions())); }

  void TearDown() override {
    if (HasFailure()) {
      for (const auto& request : site_->Requests()) {
        if (request.url.find("__remote") == std::string::npos) std::printf("request %s\n", request.url.c_str());
      }
    }
    ClientFixture::TearDown();
  }

  void LaunchToLoginPage() {
    ASSERT_NO_FATAL_FAILURE(ClientFixture::LaunchToLoginPage());
    login_page_ = PageOf("login");
    ASSERT_FALSE(login_page_.empty()) << "the login page did not answer";
  }

  // Sends the login page to `url` and waits until the site has more than `loads` requests for it.
  bool NavigateLogin(const std::string& url, size_t loads) {
    site_->PushAction("login", R"({"do":"navigate","url":")" + url + "\"}");
    return RunLoopUntil([&] { return CountRequests(url) > loads; }, 15s);
  }

  // Waits until the next document of the login browser asks for actions, so that the next action
  // reaches it rather than the document before.
  void AwaitNextLoginPage(Clock::time_point since, const char* what) {
    std::optional<std::string> page = WaitForNewPage(*site_, "login", login_page_, since, 15s);
    ASSERT_TRUE(page) << what;
    login_page_ = *page;
  }

  // Into the game and back by its close button, as a player leaves it.
  void GameRoundTrip() {
    const size_t game_loads = CountRequests(kGameAddress);
    ASSERT_TRUE(NavigateLogin(kGameAddress, game_loads)) << "the game never loaded";
    std::optional<XWindow> game;
    ASSERT_TRUE(RunLoopUntil(
        [&] {
          game = XWindow::Find(client_->pid(), "Game_client", true);
          return game && game->IsMaximized();
        },
        20s))
        << "no game window";
    const size_t login_loads = CountRequests(kLoginRequest);
    const auto closed_at = Clock::now();
    Geometry g = game->GetGeometry();
    game->Click(g.width - 23, 18);  // "btn_close"
    ASSERT_TRUE(RunLoopUntil([&] { return !XWindow::Find(client_->pid(), "Game_client", false); }, 15s))
        << "the game window stayed";
    // The start and login windows live as long as the program, so they are asked by their ids: a search
    // through the window tree comes back empty now and then while the engine makes and ends windows.
    ASSERT_TRUE(RunLoopUntil([&] { return start_->IsViewable() && login_->IsViewable(); }, 15s))
        << "the start and login windows did not come back";
    ASSERT_TRUE(RunLoopUntil([&] { return CountRequests(kLoginRequest) > login_loads; }, 15s));
    ASSERT_NO_FATAL_FAILURE(AwaitNextLoginPage(closed_at, "the login page did not come back"));
  }

  // The login window's own reload button, at the right of its tool bar beside the developer tools.
  void ReloadLoginPage() {
    const size_t loads = CountRequests(kLoginRequest);
    ASSERT_TRUE(login_->IsViewable()) << "the login window is not on screen";
    const auto clicked_at = Clock::now();
    login_->Click(451, 16);  // "btn_refresh"
    ASSERT_TRUE(RunLoopUntil([&] { return CountRequests(kLoginRequest) > loads; }, 15s)) << "no reload";
    ASSERT_NO_FATAL_FAILURE(AwaitNextLoginPage(clicked_at, "the login page did not come back"));
  }

  // Kills the web processes under the client (the login view's, with the game window closed).
  size_t KillWebProcesses() {
    size_t killed = 0;
    for (pid_t pid : Descendants(client_->pid())) {
      if (IsWebProcess(pid) && kill(pid, SIGKILL) == 0) ++killed;
    }
    return killed;
  }

  // Settled figures: the smallest PSS of a few samples a moment apart, so a collection under way
  // does not count as growth.
  TreeFigures Settled() {
    std::this_thread::sleep_for(1s);
    TreeFigures best = Measure(client_->pid());
    for (int i = 0; i < 2; ++i) {
      std::this_thread::sleep_for(500ms);
      TreeFigures next = Measure(client_->pid());
      if (next.pss_kb < best.pss_kb) best = next;
    }
    return best;
  }

  std::string login_page_;  // the login browser's document that last asked the site for actions
};

TEST_F(SoakTest, ALongSessionLeavesNothingBehind) {
  const SoakSize size = LongForm() ? kLong : kShort;
  const auto began = Clock::now();
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  const TreeFigures at_start = Settled();

  // The engine gives memory back in large steps now and then (a long run swings between about 185
  // and 270 MiB with no trend), so one figure is no baseline: the warm-up's highest is.
  long warm_peak_kb = 0;
  TreeFigures warm;
  for (int i = 0; i < size.warm_up_rounds; ++i) {
    ASSERT_NO_FATAL_FAILURE(GameRoundTrip()) << "warm-up round " << i;
    ASSERT_NO_FATAL_FAILURE(ReloadLoginPage()) << "warm-up round " << i;
    warm = Settled();
    warm_peak_kb = std::max(warm_peak_kb, warm.pss_kb);
  }
  std::printf("soak (%s form): start %s; after %d warm-up rounds %s, at most %ld MiB PSS\n",
              LongForm() ? "long" : "short", Describe(at_start).c_str(), size.warm_up_rounds, Describe(warm).c_str(),
              warm_peak_kb / 1024);

  for (int i = 0; i < size.game_cycles; ++i) {
    ASSERT_NO_FATAL_FAILURE(GameRoundTrip()) << "game round " << i;
    if (LongForm() && (i + 1) % kLongSampleEvery == 0) {
      std::printf("soak: after %d game rounds %s\n", i + 1, Describe(Settled()).c_str());
    }
  }
  for (int i = 0; i < size.reloads; ++i) {
    ASSERT_NO_FATAL_FAILURE(ReloadLoginPage()) << "reload " << i;
    if (LongForm() && (i + 1) % kLongSampleEvery == 0) {
      std::printf("soak: after %d reloads %s\n", i + 1, Describe(Settled()).c_str());
    }
  }
  const TreeFigures after_loops = Settled();
  std::printf("soak: after %d game rounds and %d reloads %s\n", size.game_cycles, size.reloads,
              Describe(after_loops).c_str());
  // Measured against the warm-up, not the start: what the engine builds up once (its caches, a second
  // web process's share) is not a leak. The settled figure is the lowest of a few samples and the
  // warm-up's the highest, so a step given back is not taken for growth; what every round adds
  // still lifts the lowest figure past the highest before it.
  EXPECT_LT(after_loops.pss_kb, warm_peak_kb * 105 / 100) << "memory grew by 5% or more";
  EXPECT_LE(after_loops.fds, warm.fds) << "file descriptors left open";
  EXPECT_LE(after_loops.processes, warm.processes) << "child processes left behind";
  EXPECT_EQ(after_loops.zombies, 0u);

  // A web process that dies at an address is replaced and the page loaded once more; the reloaded
  // page works like any other (it takes the next address from the site), and at a new address the
  // same holds again.
  TreeFigures after_first_kill;
  for (int i = 0; i < size.kill_addresses; ++i) {
    const std::string address = kHttp + build_config::kGameHost + "/wd/notice.html?soak=" + std::to_string(i);
    const auto sent_at = Clock::now();
    ASSERT_TRUE(NavigateLogin(address, 0)) << address;
    ASSERT_NO_FATAL_FAILURE(AwaitNextLoginPage(sent_at, "the page did not answer"));
    const auto killed_at = Clock::now();
    ASSERT_GT(KillWebProcesses(), 0u) << "no web process to kill";
    ASSERT_TRUE(RunLoopUntil([&] { return CountRecords(EngineLog(), kReloadOnce) == static_cast<size_t>(i + 1); }, 15s))
        << "no recovery at " << address;
    ASSERT_TRUE(RunLoopUntil([&] { return CountRequests(address) == 2; }, 15s)) << "not reloaded at " << address;
    ASSERT_NO_FATAL_FAILURE(AwaitNextLoginPage(killed_at, "the reloaded page did not answer")) << address;
    if (i == 0) after_first_kill = Settled();
  }
  // Killed a second time at the same address, it is not reloaded again: the stopped page shows, and
  // stays (nothing marks a load that does not come but time).
  const size_t loads = site_->Requests().size();
  ASSERT_GT(KillWebProcesses(), 0u);
  EXPECT_TRUE(RunLoopUntil([&] { return CountRecords(EngineLog(), kNotReloaded) == 1; }, 15s));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(CountRecords(EngineLog(), kReloadOnce), static_cast<size_t>(size.kill_addresses));
  EXPECT_EQ(site_->Requests().size(), loads) << "the stopped page went back to the server";
  const TreeFigures after_kills = Settled();
  std::printf("soak: after %d killed web processes %s\n", size.kill_addresses + 1, Describe(after_kills).c_str());
  // A web process started after a crash opens a few more files than the first one did (the engine's
  // memory pressure watch), so the tree is held to its figure after the first recovery: what killed
  // processes leave behind would pile up with every further one. The client itself keeps its count.
  EXPECT_LE(after_kills.fds, after_first_kill.fds) << "file descriptors of killed web processes left open";
  EXPECT_LE(after_kills.client_fds, warm.client_fds) << "the client kept files of killed web processes";
  EXPECT_LE(after_kills.processes, warm.processes) << "killed web processes left behind";
  EXPECT_EQ(after_kills.zombies, 0u) << "killed web processes not reaped";

  // The program ends whole, and nothing it started outlives it.
  const std::vector<pid_t> tree = Descendants(client_->pid());
  Geometry start = start_->GetGeometry();
  start_->Click(start.width - 14 - 24, 14 + 18);  // "btn_close"
  EXPECT_EQ(client_->WaitForExit(20s), std::optional<int>(0));
  EXPECT_TRUE(RunLoopUntil(
      [&] {
        for (pid_t pid : tree) {
          if (kill(pid, 0) == 0 && !IsZombie(pid)) return false;
        }
        return true;
      },
      10s))
      << "processes of the client outlived it";
  std::printf("soak: %lld s in all\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count()));
}

}  // namespace
