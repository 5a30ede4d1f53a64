// How smoothly a game runs in our game window against the engine's own MiniBrowser, in one run on the
// same machine: a full-window animation on a 1920x1080 canvas (2D, then WebGL), driven by
// requestAnimationFrame for a while, in each program in turn, alternating which goes first. The page
// records the intervals between its frames; /proc gives the CPU time of each program's own (UI)
// process and of its web processes over the same span. A game is smooth when its intervals are short
// and even: the median and the worst percentiles are what a player feels.
// Needs a display: scripts/with-display.sh bench_game_smoothness [ROUNDS] [SECONDS]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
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

const char kMiniBrowser[] = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const char* const kKinds[] = {"canvas", "webgl"};
const std::string kGameAddress =
    std::string("http://") + build_config::kGameHost + "/wd/client?m=game&sid=1|%E4%B8%80%E5%8C%BA|%E5%8B%87%E8%80%85";

// What one program showed over all rounds.
struct Record {
  std::map<std::string, std::vector<double>> intervals;  // by kind, ms
  double ui_cpu = 0, web_cpu = 0, seconds = 0;             // CPU seconds over `seconds` of animation
};

// The first request of a page of `role` for the remote control at or after `since`: the page has loaded.
bool WaitForPage(const demo::DemoSite& site, const std::string& role, Clock::time_point since) {
  const std::string poll = "/__remote/next?role=" + role + "&";
  return site
      .WaitForRequest(
          [&](const demo::RequestRecord& r) { return r.at >= since && r.url.find(poll) != std::string::npos; }, 30s)
      .has_value();
}

double WebProcessCpu(pid_t program) {
  double seconds = 0;
  for (pid_t pid : test_support::Descendants(program)) {
    if (test_support::IsWebProcess(pid)) seconds += test_support::CpuSeconds(pid);
  }
  return seconds;
}

// The "intervals" array of the page's JSON answer.
std::vector<double> ParseIntervals(const std::string& json) {
  std::vector<double> values;
  size_t at = json.find("\"intervals\":[");
  if (at == std::string::npos) return values;
  const char* p = json.c_str() + at + 13;
  while (*p && *p != ']') {
    char* end = nullptr;
    double value = std::strtod(p, &end);
    if (end == p) break;
    values.push_back(value);
    p = *end == ',' ? end + 1 : end;
  }
  return values;
}

// Runs each animation in the game page of `program`, adding what it measured to `record`.
bool Animate(demo::DemoSite& site, pid_t program, int seconds, Record& record) {
  std::this_thread::sleep_for(1s);  // the page's first paints and the engine's start-up work are not the game's
  for (const char* kind : kKinds) {
    const double ui_before = test_support::CpuSeconds(program), web_before = WebProcessCpu(program);
    int id = site.PushAction("game", std::string(R"({"do":"animate","kind":")") + kind +
                                         R"(","seconds":)" + std::to_string(seconds) + "}");
    auto report = site.WaitForReport(id, std::chrono::seconds(seconds + 30));
    if (!report) return false;
    std::vector<double> intervals = ParseIntervals(report->result);
    if (intervals.empty()) {
      std::fprintf(stderr, "bench_game_smoothness: %s answered %s\n", kind, report->result.c_str());
      return false;
    }
    auto& all = record.intervals[kind];
    all.insert(all.end(), intervals.begin(), intervals.end());
    record.ui_cpu += test_support::CpuSeconds(program) - ui_before;
    record.web_cpu += WebProcessCpu(program) - web_before;
    record.seconds += seconds;
  }
  return true;
}

std::optional<Geometry> RunClient(demo::DemoSite& site, const std::string& folder, int seconds, Record& record) {
  ChildProcess client({folder + "/vorl"}, {}, folder, folder + "/client.log");
  const Clock::time_point started = client.started();
  if (!XWindow::WaitFor(client.pid(), "Game_login", 30s) || !WaitForPage(site, "login", started)) return std::nullopt;
  const Clock::time_point asked = Clock::now();
  site.PushAction("login", R"({"do":"navigate","url":")" + kGameAddress + "\"}");
  auto game = XWindow::WaitFor(client.pid(), "Game_client", 30s);
  if (!game || !WaitForPage(site, "game", asked)) return std::nullopt;
  Geometry size = game->GetGeometry();
  if (!Animate(site, client.pid(), seconds, record)) return std::nullopt;
  return size;
}

bool RunMiniBrowser(demo::DemoSite& site, const std::string& folder, const Geometry& size, int seconds,
                    Record& record) {
  const Clock::time_point started = Clock::now();
  ChildProcess browser({kMiniBrowser, kGameAddress}, {}, folder, folder + "/minibrowser.log");
  auto window = XWindow::WaitFor(browser.pid(), "MiniBrowser", 30s);
  if (!window || !WaitForPage(site, "game", started)) return false;
  // The same page area as our game window, so both composite the same number of pixels.
  Run("xdotool windowsize " + std::to_string(window->id()) + " " + std::to_string(size.width) + " " +
      std::to_string(size.height));
  return Animate(site, browser.pid(), seconds, record);
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t at = std::min(values.size() - 1, static_cast<size_t>(std::ceil(fraction * values.size())) - 1);
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int seconds = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 60) : 10;
  demo::DemoSite site(DemoSiteOptions());
  std::string error;
  if (!site.Start(&error)) {
    std::fprintf(stderr, "bench_game_smoothness: %s\n", error.c_str());
    return 1;
  }
  test_support::TempFolder temp("vorl-bench-smooth");
  InstalledProgram program(VORL_PROGRAM_DIR, temp.path());
  program.WriteLaunchSettings("u1", "s1", "t1");

  Record ours, peer;
  for (int round = 0; round < rounds; ++round) {
    // Which program goes first alternates, so neither always meets the machine as the other left it.
    std::optional<Geometry> size;
    bool peer_done = false;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn + round) % 2 == 0) {
        size = RunClient(site, program.folder(), seconds, ours);
        if (!size) break;
      } else {
        // MiniBrowser takes our game window's size; when it goes first, the skin's default one.
        peer_done = RunMiniBrowser(site, temp.path(), size.value_or(Geometry{0, 0, 1280, 800}), seconds, peer);
        if (!peer_done) break;
      }
    }
    if (!size || !peer_done) {
      std::fprintf(stderr, "bench_game_smoothness: round %d did not finish\n", round);
      return 1;
    }
  }

  std::printf("%d rounds of %d s per animation and program\n", rounds, seconds);
  for (const char* kind : kKinds) {
    const auto& our_intervals = ours.intervals[kind];
    const auto& peer_intervals = peer.intervals[kind];
    const struct {
      const char* name;
      double fraction;
      const char* goal;
    } rows[] = {{"median", 0.5, "<= 1.05x"}, {"p95", 0.95, ""}, {"p99", 0.99, "<= 1.05x"}};
    for (const auto& row : rows) {
      const double mine = Percentile(our_intervals, row.fraction), theirs = Percentile(peer_intervals, row.fraction);
      bench::PrintFigure({.what = std::string(kind) + " animation, frame interval " + row.name,
                          .ours = bench::Format("%.2f ms (%.1f fps)", mine, 1000 / mine),
                          .floor = bench::Format("MiniBrowser %.2f ms (%.1f fps)", theirs, 1000 / theirs),
                          .ratio = mine / theirs,
                          .goal = row.goal});
    }
  }
  const double per10 = 10 / ours.seconds, peer_per10 = 10 / peer.seconds;
  bench::PrintFigure({.what = "UI process CPU per 10 s of animation",
                      .ours = bench::Format("%.2f s", ours.ui_cpu * per10),
                      .floor = bench::Format("MiniBrowser %.2f s", peer.ui_cpu * peer_per10),
                      .ratio = ours.ui_cpu * per10 / (peer.ui_cpu * peer_per10),
                      .goal = "< 1.00x"});
  bench::PrintFigure({.what = "web process CPU per 10 s of animation",
                      .ours = bench::Format("%.2f s", ours.web_cpu * per10),
                      .floor = bench::Format("MiniBrowser %.2f s", peer.web_cpu * peer_per10),
                      .ratio = ours.web_cpu * per10 / (peer.web_cpu * peer_per10)});
  return 0;
}
