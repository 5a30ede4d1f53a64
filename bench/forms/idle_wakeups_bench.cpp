// How often the client wakes up while nothing happens: the start and login windows on screen, then
// the game running, and back from the game, without input. Beside it the floor, an empty GTK main loop. Every wake-up is a
// turn of the main loop that dispatched something (the engine's own sources included); the client's
// own share is counted where our sources run (posted tasks, kit timers). The goal for that share is
// none. Needs a display: scripts/with-display.sh build/bench/forms/idle_program/bench_idle_wakeups.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/own_dispatches.h"
#include "base/program_folder.h"
#include "base/scoped_source.h"
#include "base/thread_registry.h"
#include "components/engine/cef_manager.h"
#include "forms/basic_form.h"
#include "forms/cef_game_form.h"
#include "forms/window_messages.h"
#include "ratio_reporter.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "ui/button.h"
#include "ui/global_manager.h"
#include "ui/window_ref.h"

namespace {

using namespace std::chrono_literals;

// Turns the loop for one second as the program does (blocking until something is due) and counts
// the turns that dispatched, and our own dispatches among them.
void CountOneSecond(benchmark::State& state) {
  uint64_t wakeups = 0, own = 0;
  for (auto _ : state) {
    bool done = false;
    base::ScopedSource deadline = base::ScopedSource::Timeout(1s, [&done] { done = true; });
    const uint64_t own_before = base::OwnDispatchCount();
    while (!done) wakeups += g_main_context_iteration(nullptr, TRUE) ? 1 : 0;
    own += base::OwnDispatchCount() - own_before;
  }
  // The deadline's own wake-up is the measurement's, not the client's.
  const double seconds = static_cast<double>(state.iterations());
  state.counters["wakeups_per_s"] = (static_cast<double>(wakeups) - seconds) / seconds;
  state.counters["own_per_s"] = static_cast<double>(own) / seconds;
}

void EmptyGtkLoop(benchmark::State& state) {
  test_support::RunLoopFor(500ms);  // the display's greeting events are not idling
  CountOneSecond(state);
}

struct Client {
  Client() {
    // The operator's two pages, still ones, from loopback.
    server.SetFallback([](const test_support::LoopbackServer::Request&) {
      return std::optional<test_support::LoopbackServer::Page>(
          {.body = "<!DOCTYPE html><title>page</title><p>page</p>", .content_type = "text/html"});
    });
    components::CefManager* engine = components::CefManager::GetInstance();
    if (!engine->PrepareEngineEnvironment()) {
      std::fprintf(stderr, "no engine folder beside the benchmark\n");
      std::exit(1);
    }
    components::EngineSettings settings;
    engine->StartEngine(base::ProgramFolder() + "cef_temp/", settings);
    ui::GlobalManager::Startup("resources/", {}, "themes/default", "lang/zh_CN");
    start = ui::CreateWindow(std::make_unique<BasicForm>(LaunchSettings{}, server.Url("/game/s/wdAccess/?name=vorl")),
                             ui::WindowHandle(), BasicForm::kClassName, ui::WS_OVERLAPPEDWINDOW, 0, false);
    start->CenterWindow();
    start->ShowWindow(true, true);
    test_support::RunLoopFor(3s);  // the login page loads and the login window shows
  }
  void OpenGame() {
    ui::PostMessage(start->GetHWND(), kOpenGameRequest, 0, std::make_unique<std::string>(server.Url("/wd/play?m=game|a|b")));
    test_support::RunLoopFor(3s);
  }
  test_support::LoopbackServer server;
  ui::WindowRef<BasicForm> start;
};

Client& TheClient() {
  static Client* client = new Client();
  return *client;
}

void StartAndLoginWindows(benchmark::State& state) {
  TheClient();
  CountOneSecond(state);
}

void GameRunning(benchmark::State& state) {
  if (TheClient().start->game_window() == nullptr) TheClient().OpenGame();
  CountOneSecond(state);
}

// After the game window's close button: the start and login windows back, a quit waiting for the
// login browser.
void BackFromTheGame(benchmark::State& state) {
  if (CefGameForm* game = TheClient().start->game_window()) {
    if (auto* close = dynamic_cast<ui::Button*>(game->FindControl("btn_close"))) close->Activate();
    test_support::RunLoopFor(3s);
  }
  CountOneSecond(state);
}

BENCHMARK(EmptyGtkLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StartAndLoginWindows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(GameRunning)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BackFromTheGame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gtk_init(nullptr, nullptr);
  base::RegisterThread(base::kThreadUI);
  return bench::RunWithRatios(argc, argv,
                              {{"idle wake-ups, start and login windows against an empty GTK loop",
                                "StartAndLoginWindows/iterations:3", "EmptyGtkLoop/iterations:3", "", "wakeups_per_s"},
                               {"idle wake-ups, game running against an empty GTK loop", "GameRunning/iterations:3",
                                "EmptyGtkLoop/iterations:3", "", "wakeups_per_s"},
                               {"idle wake-ups, back from the game against an empty GTK loop",
                                "BackFromTheGame/iterations:3", "EmptyGtkLoop/iterations:3", "", "wakeups_per_s"},
                               {"our own dispatches while idle, back from the game", "BackFromTheGame/iterations:3",
                                "EmptyGtkLoop/iterations:3", "", "own_per_s"}});
}
