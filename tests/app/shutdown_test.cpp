// The program's UI thread run to its end as the entry runs it, with the real start window: what is
// left of the kit's windows and of the engine's views when the engine is about to stop.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "base/thread_registry.h"
#include "components/engine/cef_manager.h"
#include "engine_test_support.h"
#include "forms/basic_form.h"
#include "forms/window_messages.h"
#include "main_thread.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "ui/button.h"
#include "ui/global_manager.h"
#include "ui/window_ref.h"

namespace {

using namespace std::chrono_literals;

// Opens the start window as the program does, the game beside it, and then has the player leave.
class LeavingMainThread : public MainThread {
 public:
  LeavingMainThread(std::string access_address, std::string game_address, std::function<void(BasicForm*)> leave)
      : MainThread(std::string()),
        access_address_(std::move(access_address)),
        game_address_(std::move(game_address)), leave_(std::move(leave)) {}

 protected:
  bool OpenStartWindow() override {
    BasicForm* start = ui::CreateWindow(std::make_unique<BasicForm>(LaunchSettings{}, access_address_),
                                        ui::WindowHandle(), BasicForm::kClassName, ui::WS_OVERLAPPEDWINDOW, 0, true)
                           .get();
    if (start == nullptr) return false;
    start->ShowWindow(true, true);
    ui::PostMessage(start->GetHWND(), kOpenGameRequest, 0, std::make_unique<std::string>(game_address_));
    auto alive = start->GetWeakFlag();
    base::PostDelayedTask(base::kThreadUI, [this, alive, start] {
      if (!alive.expired()) leave_(start);
    }, 1500ms);
    return true;
  }

 private:
  std::string access_address_;
  std::string game_address_;
  std::function<void(BasicForm*)> leave_;
};

TEST(ShutdownTest, NoWindowAndNoBrowserOutlivesTheLoopIntoTheEngineStop) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  test_support::TempFolder data;
  components::CefManager* engine = components::CefManager::GetInstance();
  ASSERT_TRUE(engine->PrepareEngineEnvironment());
  components::EngineSettings settings;
  ASSERT_TRUE(engine->StartEngine(data.path() + "cef_temp/", settings));
  test_support::LoopbackServer server;
  server.ServeHtml("/game/s/wdAccess/", "login");
  server.ServeHtml("/wd/play", "game");

  struct Case {
    const char* name;
    std::function<void(BasicForm*)> leave;
  };
  const Case cases[] = {
      {"the start window's close button, login and game windows open",
       [](BasicForm* start) {
         if (auto* close = dynamic_cast<ui::Button*>(start->FindControl("btn_close"))) close->Activate();
       }},
      // Alt+F4, the taskbar: the game window has no owner and is not closed by anyone.
      {"the window manager closes the start window", [](BasicForm* start) { start->Close(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeavingMainThread thread(server.Url("/game/s/wdAccess/?name=vorl"), server.Url("/wd/play?m=game|a|b"), c.leave);
    EXPECT_EQ(thread.RunOnCurrentThreadWithLoop(base::MessageLoopKind::kUI), 0);
    // Where the entry stops the engine.
    EXPECT_EQ(ui::GlobalManager::LiveWindowCount(), 0u);
    EXPECT_EQ(engine->live_browsers(), 0);
  }
  engine->StopEngine();
}

}  // namespace
