// The installed client while a foreign frame in the login page calls ShowMessageBox 100,000 times in
// one go, beside the same steps with a quiet frame in its place, measured in the same run:
//   1. the login page's own ShowMessageBox during the flood, from its call to its answer, as the page
//      timed it (goal: under 100 ms);
//   2. from a click on the start window's close button, the flood still running, to the client's end
//      (goal: under 1 s).
// Needs a display: scripts/with-display.sh build/bench/forms/bench_bridge_flood [rounds].
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "build_config.h"
#include "demo_site.h"
#include "e2e_support.h"
#include "figure.h"
#include "support/files.h"

namespace {

using namespace e2e;
using Ms = std::chrono::duration<double, std::milli>;

const std::string kHostile = [] {
  const std::string operator_host = build_config::kOperatorHost;
  return "127.0.0.4" + operator_host.substr(operator_host.rfind(':'));
}();

struct Sample {
  double own_call_ms = 0;   // the login page's call, as the page timed it
  double close_to_end_ms = 0;
};

// The number after "ms": in the page's report of a timed call.
std::optional<double> ReportedMs(const std::string& result) {
  const size_t at = result.find("\"ms\":");
  if (at == std::string::npos || result.find("Success.") == std::string::npos) return std::nullopt;
  return std::strtod(result.c_str() + at + 5, nullptr);
}

// One client from its start to its end; `attack` names the foreign frame's attack ("" for a frame
// that only loads).
std::optional<Sample> Run(demo::DemoSite& site, const std::string& program_folder, const std::string& work,
                          const std::string& attack) {
  ChildProcess client({program_folder + "/vorl"}, {}, work, work + "/client.log");
  auto start = XWindow::WaitFor(client.pid(), "Game_start", 30s);
  if (!start || !XWindow::WaitFor(client.pid(), "Game_login", 30s)) return std::nullopt;
  auto first = site.WaitForReport(site.PushAction("login", R"({"do":"ping"})"), 30s);
  if (!first) return std::nullopt;

  // The login page again, with the foreign frame in it.
  const std::string name = attack.empty() ? "quiet" : attack;
  const auto since = Clock::now();
  site.PushAction("login", R"({"do":"navigate","url":")" + std::string(build_config::kAccessAddress) +
                               "&attack=" + name + "&uid=u1&suid=s1&token=t1\"}");
  const std::string loaded = "http://" + kHostile + "/sink?loaded=" + name;
  if (!site.WaitForRequest([&](const demo::RequestRecord& r) { return r.at >= since && r.url == loaded; }, 30s)) {
    return std::nullopt;
  }
  if (!WaitForNewPage(site, "login", first->page, since, 60s)) return std::nullopt;

  Sample sample;
  auto timed = site.WaitForReport(site.PushAction("login", R"({"do":"timedToast","text":"during the flood"})"), 60s);
  auto ms = timed ? ReportedMs(timed->result) : std::nullopt;
  if (!ms) return std::nullopt;
  sample.own_call_ms = *ms;

  const Geometry geometry = start->GetGeometry();
  const auto clicked = Clock::now();
  start->Click(geometry.width - 14 - 24, 14 + 18);  // "btn_close" at the right end of the caption band
  if (!client.WaitForExit(300s)) return std::nullopt;
  sample.close_to_end_ms = Ms(Clock::now() - clicked).count();
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  demo::SiteOptions options = DemoSiteOptions();
  options.hostile_host = kHostile;
  demo::DemoSite site(options);
  std::string error;
  if (!site.Start(&error)) {
    std::fprintf(stderr, "bench_bridge_flood: %s\n", error.c_str());
    return 1;
  }
  test_support::TempFolder temp("vorl-bench-flood");
  InstalledProgram program(VORL_PROGRAM_DIR, temp.path());
  program.WriteLaunchSettings("u1", "s1", "t1");

  std::vector<double> own, own_quiet, close, close_quiet;
  // One quiet round first, unmeasured, so both start with the caches and the system warm.
  for (int round = -1; round < runs; ++round) {
    auto quiet = Run(site, program.folder(), temp.path(), "");
    auto flooded = round >= 0 ? Run(site, program.folder(), temp.path(), "bigflood") : quiet;
    if (!quiet || !flooded) {
      std::fprintf(stderr, "bench_bridge_flood: round %d did not finish (%s)\n", round, quiet ? "flood" : "quiet");
      return 1;
    }
    if (round < 0) continue;
    own.push_back(flooded->own_call_ms);
    own_quiet.push_back(quiet->own_call_ms);
    close.push_back(flooded->close_to_end_ms);
    close_quiet.push_back(quiet->close_to_end_ms);
    std::printf("round %d: own call %.1f ms (quiet %.1f ms), close -> end %.1f ms (quiet %.1f ms)\n", round,
                flooded->own_call_ms, quiet->own_call_ms, flooded->close_to_end_ms, quiet->close_to_end_ms);
  }
  const double own_ms = bench::Median(own), own_quiet_ms = bench::Median(own_quiet);
  const double close_ms = bench::Median(close), close_quiet_ms = bench::Median(close_quiet);
  bench::PrintFigure({.what = "login page's own call during a foreign frame's 100,000-call flood (median)",
                      .ours = bench::Format("%.1f ms", own_ms),
                      .floor = bench::Format("quiet frame %.1f ms", own_quiet_ms),
                      .ratio = own_quiet_ms > 0 ? own_ms / own_quiet_ms : 0,
                      .goal = "under 100 ms"});
  bench::PrintFigure({.what = "start window's close -> client's end, during the flood (median)",
                      .ours = bench::Format("%.1f ms", close_ms),
                      .floor = bench::Format("quiet frame %.1f ms", close_quiet_ms),
                      .ratio = close_quiet_ms > 0 ? close_ms / close_quiet_ms : 0,
                      .goal = "under 1 s"});
  std::printf("(%d rounds)\n", runs);
  return 0;
}
