// A page's NimCefWebInstance.call to a native function that answers at once, over the page's own
// channel and over the engine's user messages (the way a page without a channel goes), against the
// floor: a bare user-message round trip between a page and the client (a message and its reply;
// bench/bridge/floor_extension.cpp). All three are measured in one run, in turns; the floor in the same
// web view as the channel.
//
// Latency is the time between two consecutive arrivals in the client of a chain of calls, each made
// from the previous one's callback: one whole trip, page to client to page. Throughput is thousands
// of calls put in flight at once, timed by the page until the last callback ran.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "figure.h"
#include "page_harness.h"
#include "support/files.h"

namespace {

using Clock = std::chrono::steady_clock;
using bridge::testing::BrowserHarness;

struct Latency {
  double median_ms;
  double p99_ms;
};

Latency Summarise(const std::vector<Clock::time_point>& arrivals) {
  std::vector<double> gaps;
  for (size_t i = 1; i < arrivals.size(); ++i)
    gaps.push_back(std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
  std::sort(gaps.begin(), gaps.end());
  if (gaps.empty()) return {0, 0};
  return {gaps[gaps.size() / 2], gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)]};
}

constexpr int kChain = 4000;
constexpr int kFlood = 20000;
constexpr int kRounds = 5;

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "needs a display (scripts/with-display.sh)\n");
    return 1;
  }
  base::RegisterThread(base::kThreadUI);

  // Both modules in one engine folder, so both live in the same web process.
  test_support::TempFolder folder("vorl-bridge-bench");
  std::filesystem::create_symlink(VORL_BRIDGE_MODULE, folder.path() + "libvorlbridge.so");
  std::filesystem::create_symlink(VORL_FLOOR_MODULE, folder.path() + "libvorlbridge_floor.so");

  int status = 0;
  {
    bridge::testing::PageServer server(VORL_BENCH_PAGES);
    WebKitWebContext* context = bridge::testing::NewBridgeContext(folder.path());
    BrowserHarness with_channel(context);
    BrowserHarness without_channel(context, /*offer_channels=*/false);

    struct Path {
      const char* label;
      BrowserHarness* browser;
      const char* kind;  // what the page's chain() and flood() send
      std::vector<Clock::time_point> arrivals;
      std::vector<Latency> latency;
      double flood_ms = 0;
    };
    Path paths[] = {
        {"call, page's own channel", &with_channel, "bridge"},
        {"call, user messages", &without_channel, "bridge"},
        {"floor: bare user message", &with_channel, "floor"},
    };
    for (Path* path : {&paths[0], &paths[1]}) {
      path->browser->bridge().RegisterNativeFunction(
          "Answer",
          [path](const std::string&, components::CefJSBridge::ResultReporter report) {
            path->arrivals.push_back(Clock::now());
            report(false, "{}");
          },
          path->browser->page_id());
    }
    with_channel.other_messages = [&](WebKitUserMessage* message) -> bool {
      if (g_strcmp0(webkit_user_message_get_name(message), "FloorPing") != 0) return false;
      paths[2].arrivals.push_back(Clock::now());
      webkit_user_message_send_reply(message, webkit_user_message_new("FloorPong", nullptr));
      return true;
    };

    for (BrowserHarness* browser : {&with_channel, &without_channel}) {
      if (!browser->Load(server.Url("/page.html"))) {
        std::fprintf(stderr, "page did not load\n");
        return 1;
      }
    }
    if (!with_channel.channel_in_use() || without_channel.channel_in_use()) {
      std::fprintf(stderr, "the pages do not travel the ways measured\n");
      return 1;
    }
    // Warm every path up before measuring.
    for (Path& path : paths) path.browser->Run("await chain('" + std::string(path.kind) + "', 500); return true;");

    for (int round = 0; round < kRounds; ++round) {
      for (Path& path : paths) {
        path.arrivals.clear();
        const std::string kind = path.kind;
        if (!path.browser->Run("return await chain('" + kind + "', " + std::to_string(kChain) + ");")) status = 1;
        path.latency.push_back(Summarise(path.arrivals));
        auto flood = path.browser->Run("return await flood('" + kind + "', " + std::to_string(kFlood) + ");");
        if (!flood) status = 1;
        path.flood_ms += flood ? std::stod(*flood) : 0;
      }
    }
    auto median_of = [](std::vector<Latency> rounds, double Latency::*field) {
      std::sort(rounds.begin(), rounds.end(), [&](const Latency& a, const Latency& b) { return a.*field < b.*field; });
      return rounds[rounds.size() / 2].*field;
    };
    auto rate_of = [](const Path& path) { return kFlood * kRounds / (path.flood_ms / 1000); };
    const Path& floor = paths[2];
    const double floor_median = median_of(floor.latency, &Latency::median_ms);

    std::printf("round trip, page to client and back (%d rounds of %d chained calls; %d in flight)\n", kRounds,
                kChain, kFlood);
    const double floor_p99 = median_of(floor.latency, &Latency::p99_ms);
    for (const Path* path : {&paths[0], &paths[1]}) {
      const bool channel = path == &paths[0];
      const double median = median_of(path->latency, &Latency::median_ms);
      const double p99 = median_of(path->latency, &Latency::p99_ms);
      bench::PrintFigure({.what = std::string(path->label) + ": round trip, median",
                          .ours = bench::Format("%.4f ms", median),
                          .floor = bench::Format("bare user message %.4f ms", floor_median),
                          .ratio = median / floor_median,
                          .goal = channel ? "under 0.05 ms, <= 0.3x" : ""});
      bench::PrintFigure({.what = std::string(path->label) + ": round trip, p99",
                          .ours = bench::Format("%.4f ms", p99),
                          .floor = bench::Format("bare user message %.4f ms", floor_p99),
                          .ratio = p99 / floor_p99});
      bench::PrintFigure({.what = std::string(path->label) + ": throughput",
                          .ours = bench::Format("%.0f calls/s", rate_of(*path)),
                          .floor = bench::Format("bare user message %.0f calls/s", rate_of(floor)),
                          .ratio = rate_of(*path) / rate_of(floor),
                          .goal = channel ? "at least 60000 calls/s" : ""});
    }
    g_object_unref(context);
  }
  base::UnregisterThread();
  return status;
}
