// How often the client wakes up while nothing happens: the start and login windows on screen, then
// the game running, and back from the game, without input. Beside it the floor, an empty GTK main loop. Every wake-up is a
// turn of the main loop that dispatched something (the engine's own sources included); the client's
// own share is counted where our sources run (posted tasks, kit timers). The goal for that share is
// none. Needs a display: scripts/with-display.sh build/bench/forms/idle_program/bench_idle_wakeups.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/gobject_ptr.h"
#include "base/own_dispatches.h"
#include "base/program_folder.h"
#include "base/thread_registry.h"
#include "components/engine/cef_manager.h"
#include "forms/basic_form.h"
#include "forms/cef_game_form.h"
#include "forms/window_messages.h"
#include "ratio_reporter.h"
#include "ui/button.h"
#include "ui/global_manager.h"
#include "ui/window_ref.h"

namespace {

using namespace std::chrono_literals;

// The operator's two pages, still ones, from loopback.
class PageServer {
 public:
  PageServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(
        server_.get(), nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
          static const char kPage[] = "<!DOCTYPE html><title>page</title><p>page</p>";
          soup_server_message_set_status(message, 200, nullptr);
          soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, kPage, sizeof(kPage) - 1);
        },
        nullptr, nullptr);
    base::GObjectPtr<GInetAddress> loopback(g_inet_address_new_from_string("127.0.0.1"));
    base::GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), 0));
    soup_server_listen(server_.get(), address.get(), static_cast<SoupServerListenOptions>(0), nullptr);
    GSList* uris = soup_server_get_uris(server_.get());
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  base::GObjectPtr<SoupServer> server_;
  int port_ = 0;
};

void Turn(std::chrono::milliseconds duration) {
  auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
}

// Turns the loop for one second as the program does (blocking until something is due) and counts
// the turns that dispatched, and our own dispatches among them.
void CountOneSecond(benchmark::State& state) {
  uint64_t wakeups = 0, own = 0;
  for (auto _ : state) {
    bool done = false;
    g_timeout_add(1000, [](gpointer flag) -> gboolean {
      *static_cast<bool*>(flag) = true;
      return G_SOURCE_REMOVE;
    }, &done);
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
  Turn(500ms);  // the display's greeting events are not idling
  CountOneSecond(state);
}

struct Client {
  Client() {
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
    Turn(3s);  // the login page loads and the login window shows
  }
  void OpenGame() {
    ui::PostMessage(start->GetHWND(), kOpenGameRequest, 0, std::make_unique<std::string>(server.Url("/wd/play?m=game|a|b")));
    Turn(3s);
  }
  PageServer server;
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
    Turn(3s);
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
                                "StartAndLoginWindows/iterations:3", "EmptyGtkLoop/iterations:3", "wakeups_per_s"},
                               {"idle wake-ups, game running against an empty GTK loop", "GameRunning/iterations:3",
                                "EmptyGtkLoop/iterations:3", "wakeups_per_s"},
                               {"idle wake-ups, back from the game against an empty GTK loop",
                                "BackFromTheGame/iterations:3", "EmptyGtkLoop/iterations:3", "wakeups_per_s"},
                               {"our own dispatches while idle, back from the game", "BackFromTheGame/iterations:3",
                                "EmptyGtkLoop/iterations:3", "own_per_s"}});
}
