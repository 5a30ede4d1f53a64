// Whole-program timings of the waits a player notices, each beside the same steps in the engine's
// own MiniBrowser, measured in the same run against the same demo site on loopback:
//   0. from process start to our start window on screen (MiniBrowser has no such window);
//   1. from process start to the login page on screen (our login window shown; MiniBrowser's page
//      loaded in its window, which it shows at once);
//   2. from the page's request for the game to the game page's first load end (our game window;
//      MiniBrowser's page navigating in place);
//   3. the memory (proportional set size) of the program's own process, of its web processes and of
//      the whole tree, once the login page is on screen and has settled.
// Both pages report their load to the site (the remote-control poll starts on the load event), so
// both programs are timed by the same signal. Needs a display: scripts/with-display.sh bench_forms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "build_config.h"
#include "demo_site.h"
#include "e2e_support.h"
#include "figure.h"
#include "support/files.h"
#include "support/process_tree.h"

namespace {

using namespace e2e;
using Ms = std::chrono::duration<double, std::milli>;

const char kMiniBrowser[] = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const std::string kLoginAddress = std::string(build_config::kAccessAddress) + "&uid=u1&suid=s1&token=t1";
const std::string kGameAddress =
    std::string("http://") + build_config::kGameHost + "/wd/client?m=game&sid=1|%E4%B8%80%E5%8C%BA|%E5%8B%87%E8%80%85";

struct Sample {
  double start_to_window = 0;  // ms to the start window on screen (ours only: MiniBrowser has none)
  double start_to_page = 0;   // ms to the login page's load, by the page's own report
  double start_to_login = 0;  // ms to the login page on screen
  double game_to_loaded = 0;  // ms
  double own_mib = 0;         // PSS of the program's own process
  double web_mib = 0;         // PSS of its web processes
  double tree_mib = 0;        // PSS of the program and every process below it
};

// The login page's memory, weighed once it has settled as a page a player looks at would.
void Weigh(pid_t program, Sample& sample) {
  std::this_thread::sleep_for(1500ms);
  const test_support::TreeMemory memory = test_support::WeighTree(program);
  sample.own_mib = memory.own_mib;
  sample.web_mib = memory.web_mib;
  sample.tree_mib = memory.tree_mib;
}

// The first page load of `role` the site saw after `since`.
std::optional<Clock::time_point> PageLoaded(const demo::DemoSite& site, const std::string& role, Clock::time_point since,
                                            std::chrono::milliseconds timeout) {
  const std::string poll = "/__remote/next?role=" + role + "&";
  auto record = site.WaitForRequest(
      [&](const demo::RequestRecord& r) { return r.at >= since && r.url.find(poll) != std::string::npos; }, timeout);
  if (!record) return std::nullopt;
  return record->at;
}

// From asking the login page for the game to the game page's load; the page reports both ends.
std::optional<double> TimeGameOpening(demo::DemoSite& site) {
  const Clock::time_point asked = Clock::now();
  site.PushAction("login", R"({"do":"navigate","url":")" + kGameAddress + "\"}");
  auto loaded = PageLoaded(site, "game", asked, 30s);
  if (!loaded) return std::nullopt;
  return Ms(*loaded - asked).count();
}

std::optional<Sample> RunClient(demo::DemoSite& site, const std::string& program_folder, const std::string& work) {
  Sample sample;
  ChildProcess client({program_folder + "/vorl"}, {}, work, work + "/client.log");
  if (!XWindow::WaitFor(client.pid(), "Game_start", 30s)) return std::nullopt;
  sample.start_to_window = Ms(Clock::now() - client.started()).count();
  auto login = XWindow::WaitFor(client.pid(), "Game_login", 30s);
  if (!login) return std::nullopt;
  sample.start_to_login = Ms(Clock::now() - client.started()).count();
  auto page = PageLoaded(site, "login", client.started(), 10s);
  if (!page) return std::nullopt;
  sample.start_to_page = Ms(*page - client.started()).count();
  Weigh(client.pid(), sample);
  auto game = TimeGameOpening(site);
  if (!game) return std::nullopt;
  sample.game_to_loaded = *game;
  return sample;
}

std::optional<Sample> RunMiniBrowser(demo::DemoSite& site, const std::string& work) {
  Sample sample;
  ChildProcess browser({kMiniBrowser, kLoginAddress}, {}, work, work + "/minibrowser.log");
  auto loaded = PageLoaded(site, "login", browser.started(), 30s);
  if (!loaded) return std::nullopt;
  // MiniBrowser shows its window at once: its page is on screen when it has loaded.
  sample.start_to_page = sample.start_to_login = Ms(*loaded - browser.started()).count();
  Weigh(browser.pid(), sample);

  auto game = TimeGameOpening(site);
  if (!game) return std::nullopt;
  sample.game_to_loaded = *game;
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  demo::DemoSite site(DemoSiteOptions());
  std::string error;
  if (!site.Start(&error)) {
    std::fprintf(stderr, "bench_forms: %s\n", error.c_str());
    return 1;
  }
  test_support::TempFolder temp("vorl-bench-forms");
  InstalledProgram program(VORL_PROGRAM_DIR, temp.path());
  program.WriteLaunchSettings("u1", "s1", "t1");

  std::vector<Sample> ours, peer;
  // One round of each first, unmeasured: both then start with their caches and the system's warm.
  for (int round = -1; round < runs; ++round) {
    auto client = RunClient(site, program.folder(), temp.path());
    auto browser = RunMiniBrowser(site, temp.path());
    if (!client || !browser) {
      std::fprintf(stderr, "bench_forms: round %d did not finish (%s)\n", round, client ? "MiniBrowser" : "vorl");
      return 1;
    }
    if (round >= 0) {
      ours.push_back(*client);
      peer.push_back(*browser);
    }
  }

  // Each round's own ratio, then the median: both programs of a round met the same machine load.
  auto median_of = [&](double Sample::*field, bool ratio) {
    std::vector<double> values;
    for (size_t i = 0; i < ours.size(); ++i) {
      values.push_back(ratio ? ours[i].*field / peer[i].*field : ours[i].*field);
    }
    return bench::Median(values);
  };
  auto peer_median = [&](double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : peer) values.push_back(s.*field);
    return bench::Median(values);
  };
  struct Row {
    const char* what;
    double Sample::*field;
    const char* unit;
    const char* goal;
  };
  const Row rows[] = {
      {"process start -> login page loaded (ratio: median of rounds)", &Sample::start_to_page, "ms", "<= 0.8x"},
      {"process start -> login page on screen (ratio: median of rounds)", &Sample::start_to_login, "ms", ""},
      {"game address -> game page's first load end (ratio: median of rounds)", &Sample::game_to_loaded, "ms", ""},
      {"memory, whole process tree with the login page (PSS)", &Sample::tree_mib, "MiB", "<= 0.95x"},
      {"memory, the program's own process (PSS)", &Sample::own_mib, "MiB", ""},
      {"memory, its web processes (PSS)", &Sample::web_mib, "MiB", ""},
  };
  bench::PrintFigure({.what = "process start -> start window on screen",
                      .ours = bench::Format("%.1f ms", median_of(&Sample::start_to_window, false)),
                      .floor = "-",
                      .goal = "under 100 ms"});
  for (const Row& row : rows) {
    bench::PrintFigure({.what = row.what,
                        .ours = bench::Format("%.1f %s", median_of(row.field, false), row.unit),
                        .floor = bench::Format("MiniBrowser %.1f %s", peer_median(row.field), row.unit),
                        .ratio = median_of(row.field, true),
                        .goal = row.goal});
  }
  std::printf("per-round ratios, login page loaded:");
  for (size_t i = 0; i < ours.size(); ++i) std::printf(" %.2f", ours[i].start_to_page / peer[i].start_to_page);
  std::printf("\nper-round ratios, whole tree PSS:");
  for (size_t i = 0; i < ours.size(); ++i) std::printf(" %.2f", ours[i].tree_mib / peer[i].tree_mib);
  std::printf("\n");
  std::printf("(%d rounds; MiniBrowser shows its window at once, so its page is on screen when loaded)\n", runs);
  return 0;
}
