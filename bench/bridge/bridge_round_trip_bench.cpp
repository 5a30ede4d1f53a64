// A page's NimCefWebInstance.call to a native function that answers at once, against the floor: a bare
// user-message round trip between the same page and the client (a message and its reply, the engine's
// path the bridge's calls take too; bench/bridge/floor_extension.cpp), both measured in one run, in
// turns, in one web view.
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
    BrowserHarness browser(context);

    std::vector<Clock::time_point> bridge_arrivals, floor_arrivals;
    browser.bridge().RegisterNativeFunction(
        "Answer",
        [&](const std::string&, components::CefJSBridge::ResultReporter report) {
          bridge_arrivals.push_back(Clock::now());
          report(false, "{}");
        },
        browser.page_id());
    browser.other_messages = [&](WebKitUserMessage* message) -> bool {
      if (g_strcmp0(webkit_user_message_get_name(message), "FloorPing") != 0) return false;
      floor_arrivals.push_back(Clock::now());
      webkit_user_message_send_reply(message, webkit_user_message_new("FloorPong", nullptr));
      return true;
    };

    if (!browser.Load(server.Url("/page.html"))) {
      std::fprintf(stderr, "page did not load\n");
      return 1;
    }
    // Warm both paths up before measuring.
    browser.Run("await chain('bridge', 500); await chain('floor', 500); return true;");

    std::vector<Clock::time_point> all_bridge, all_floor;
    std::vector<Latency> bridge_latency, floor_latency;
    double bridge_flood_ms = 0, floor_flood_ms = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (const char* kind : {"bridge", "floor"}) {
        auto& arrivals = std::string(kind) == "bridge" ? bridge_arrivals : floor_arrivals;
        arrivals.clear();
        if (!browser.Run("return await chain('" + std::string(kind) + "', " + std::to_string(kChain) + ");")) status = 1;
        (std::string(kind) == "bridge" ? bridge_latency : floor_latency).push_back(Summarise(arrivals));
        auto flood = browser.Run("return await flood('" + std::string(kind) + "', " + std::to_string(kFlood) + ");");
        if (!flood) status = 1;
        (std::string(kind) == "bridge" ? bridge_flood_ms : floor_flood_ms) += flood ? std::stod(*flood) : 0;
      }
    }
    auto median_of = [](std::vector<Latency> rounds, double Latency::*field) {
      std::sort(rounds.begin(), rounds.end(), [&](const Latency& a, const Latency& b) { return a.*field < b.*field; });
      return rounds[rounds.size() / 2].*field;
    };
    double bridge_median = median_of(bridge_latency, &Latency::median_ms);
    double floor_median = median_of(floor_latency, &Latency::median_ms);
    double bridge_p99 = median_of(bridge_latency, &Latency::p99_ms);
    double floor_p99 = median_of(floor_latency, &Latency::p99_ms);
    double bridge_rate = kFlood * kRounds / (bridge_flood_ms / 1000);
    double floor_rate = kFlood * kRounds / (floor_flood_ms / 1000);

    std::printf("round trip, page to client and back (%d rounds of %d chained calls; %d in flight)\n", kRounds,
                kChain, kFlood);
    bench::PrintFigure({.what = "bridge call round trip, median",
                        .ours = bench::Format("%.4f ms", bridge_median),
                        .floor = bench::Format("bare user message %.4f ms", floor_median),
                        .ratio = bridge_median / floor_median,
                        .goal = "under 0.05 ms, <= 0.3x"});
    bench::PrintFigure({.what = "bridge call round trip, p99",
                        .ours = bench::Format("%.4f ms", bridge_p99),
                        .floor = bench::Format("bare user message %.4f ms", floor_p99),
                        .ratio = bridge_p99 / floor_p99});
    bench::PrintFigure({.what = "bridge throughput",
                        .ours = bench::Format("%.0f calls/s", bridge_rate),
                        .floor = bench::Format("bare user message %.0f calls/s", floor_rate),
                        .ratio = bridge_rate / floor_rate,
                        .goal = "at least 60000 calls/s"});
    g_object_unref(context);
  }
  base::UnregisterThread();
  return status;
}
