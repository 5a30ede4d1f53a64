// Start-up of our client against the engine's own MiniBrowser, in one run, on one page: from the
// moment the process is started to the moment the page's load event reaches the server (the page
// reports it), and the memory (proportional set size) of the browser and all its engine processes
// once loaded. Needs a display (scripts/with-display.sh).
//   bench_engine_startup [ROUNDS]
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "figure.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "support/process_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kMiniBrowser[] = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// A page with a little of everything a login page has (styles, a form, an image, a script), which
// tells the server when its load event has fired.
constexpr char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>bench</title>
<style>body{font:14px sans-serif;background:#f4f4f4}form{margin:80px auto;width:320px;padding:24px;
background:#fff;border-radius:8px;box-shadow:0 2px 8px #0003}input,button{display:block;width:100%;
margin:8px 0;padding:8px}</style></head><body><form><h1>登录</h1><input name="u" placeholder="账号">
<input name="p" type="password" placeholder="密码"><button type="button">进入游戏</button></form>
<img src="/pixel.svg" width="32" height="32" alt="">
<script>addEventListener('load', () => fetch('/loaded?' + Math.random()));</script></body></html>)";
constexpr char kPixel[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><circle cx="16" cy="16" r="12" fill="#c33"/></svg>)";

// The page, its image, and the beacon its load end sends, which marks the start-up's end.
struct Site {
  using Page = test_support::LoopbackServer::Page;
  Site() {
    server.Serve("/pixel.svg", {.body = kPixel, .content_type = "image/svg+xml"});
    server.SetFallback([this](const test_support::LoopbackServer::Request& request) -> std::optional<Page> {
      if (request.path != "/loaded") return Page{.body = kPage};
      loaded = Clock::now();
      return Page{.status = 204};
    });
  }
  test_support::LoopbackServer server;
  std::optional<Clock::time_point> loaded;
};

// Where the tree's memory is: the browser's own process (our client or MiniBrowser), its web
// processes, and the rest (the network process).
struct Sample {
  double startup_ms = 0;
  double pss_mib = 0;
  double ui_mib = 0;
  double web_mib = 0;
};

std::optional<Sample> Measure(Site& site, std::vector<std::string> argv, gchar** env) {
  site.loaded.reset();
  std::vector<char*> args;
  for (auto& word : argv) args.push_back(word.data());
  args.push_back(nullptr);
  GPid pid = 0;
  auto start = Clock::now();
  if (!g_spawn_async(nullptr, args.data(), env, static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                                                          G_SPAWN_STDOUT_TO_DEV_NULL |
                                                                          G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &pid, nullptr)) {
    return std::nullopt;
  }
  std::optional<Sample> sample;
  if (test_support::RunLoopUntil([&] { return site.loaded.has_value(); }, std::chrono::seconds(30))) {
    sample = Sample{std::chrono::duration<double, std::milli>(*site.loaded - start).count(), 0};
    test_support::RunLoopFor(std::chrono::milliseconds(1500));  // let the page settle before weighing it
    const test_support::TreeMemory memory = test_support::WeighTree(pid);
    sample->pss_mib = memory.tree_mib;
    sample->ui_mib = memory.own_mib;
    sample->web_mib = memory.web_mib;
  }
  // Ends the browser and its engine processes, which end with it.
  auto tree = test_support::Descendants(pid);
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) g_usleep(20000);
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  for (pid_t member : tree) kill(member, SIGKILL);
  g_spawn_close_pid(pid);
  return sample;
}

}  // namespace

int main(int argc, char* argv[]) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Site site;

  // MiniBrowser keeps its data under the XDG folders; give it fresh ones, as our client has its own.
  test_support::TempFolder home("vorl-bench");
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "XDG_DATA_HOME", (home.path() + "data").c_str(), TRUE);
  env = g_environ_setenv(env, "XDG_CACHE_HOME", (home.path() + "cache").c_str(), TRUE);

  const std::string page = site.server.Url("/page");
  struct Peer {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> startup, pss, ui, web;
  } peers[] = {
      {"vorl", {VORL_BENCH_CLIENT, page}, {}, {}, {}, {}},
      {"MiniBrowser", {kMiniBrowser, page}, {}, {}, {}, {}},
  };
  // One round of each first, unmeasured: both then start with warm file caches and data folders.
  for (int round = -1; round < rounds; ++round) {
    for (Peer& peer : peers) {
      auto sample = Measure(site, peer.argv, env);
      if (!sample) {
        std::fprintf(stderr, "%s did not report its load\n", peer.name);
        return 1;
      }
      if (round < 0) continue;
      peer.startup.push_back(sample->startup_ms);
      peer.pss.push_back(sample->pss_mib);
      peer.ui.push_back(sample->ui_mib);
      peer.web.push_back(sample->web_mib);
    }
  }
  std::printf("engine start-up to first load end, %d rounds, medians\n", rounds);
  std::printf("%-12s %12s %12s %12s %12s %12s\n", "", "start (ms)", "min (ms)", "PSS (MiB)", "browser", "web");
  for (const Peer& peer : peers) {
    std::printf("%-12s %12.1f %12.1f %12.1f %12.1f %12.1f\n", peer.name, bench::Median(peer.startup),
                *std::min_element(peer.startup.begin(), peer.startup.end()), bench::Median(peer.pss),
                bench::Median(peer.ui), bench::Median(peer.web));
  }
  std::printf("per-round start-up ratios:");
  for (int round = 0; round < rounds; ++round) std::printf(" %.2f", peers[0].startup[round] / peers[1].startup[round]);
  std::printf("\n");
  // Each round runs the two back to back, so a round's own ratio is the least touched by whatever
  // else the machine is doing at the time.
  std::vector<double> round_ratios;
  for (int round = 0; round < rounds; ++round) round_ratios.push_back(peers[0].startup[round] / peers[1].startup[round]);
  bench::PrintFigure({.what = "engine start to first load end (ratio: median of rounds)",
                      .ours = bench::Format("%.1f ms", bench::Median(peers[0].startup)),
                      .floor = bench::Format("MiniBrowser %.1f ms", bench::Median(peers[1].startup)),
                      .ratio = bench::Median(round_ratios),
                      .goal = "<= 1.10x"});
  bench::PrintFigure({.what = "memory of the browser and its engine processes (PSS)",
                      .ours = bench::Format("%.1f MiB", bench::Median(peers[0].pss)),
                      .floor = bench::Format("MiniBrowser %.1f MiB", bench::Median(peers[1].pss)),
                      .ratio = bench::Median(peers[0].pss) / bench::Median(peers[1].pss),
                      .goal = "<= 0.95x"});
  bench::PrintFigure({.what = "memory of the browser's own process (PSS)",
                      .ours = bench::Format("%.1f MiB", bench::Median(peers[0].ui)),
                      .floor = bench::Format("MiniBrowser %.1f MiB", bench::Median(peers[1].ui)),
                      .ratio = bench::Median(peers[0].ui) / bench::Median(peers[1].ui)});
  bench::PrintFigure({.what = "memory of the web processes (PSS)",
                      .ours = bench::Format("%.1f MiB", bench::Median(peers[0].web)),
                      .floor = bench::Format("MiniBrowser %.1f MiB", bench::Median(peers[1].web)),
                      .ratio = bench::Median(peers[0].web) / bench::Median(peers[1].web)});

  g_strfreev(env);
  return 0;
}
