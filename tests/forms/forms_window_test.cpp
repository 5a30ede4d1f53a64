// The login and game windows in this process, with the real theme and engine: what the end-to-end
// tests cannot see from outside (the strips' thickness, which size button shows, the label's text, the
// payload of the open-game request).
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/own_dispatches.h"
#include "base/program_folder.h"
#include "build_config.h"
#include "components/engine/cef_control_base.h"
#include "components/engine/cef_manager.h"
#include "components/kit/toast.h"
#include "engine_test_support.h"
#include "forms/basic_form.h"
#include "forms/browser_form.h"
#include "forms/cef_form.h"
#include "forms/cef_game_form.h"
#include "forms/message_text.h"
#include "forms/show_message_box.h"
#include "forms/window_messages.h"
#include "native/native_window.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "ui/button.h"
#include "ui/global_manager.h"
#include "ui/label.h"
#include "ui/rich_edit.h"
#include "ui/window_ref.h"

namespace {

using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

// The program's own theme, read the way the program reads it.
class ThemeEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ui::GlobalManager::Startup(base::ProgramFolder() + "resources/", {}, "themes/default", "lang/zh_CN");
  }
  void TearDown() override { ui::GlobalManager::Shutdown(); }
};

const auto* const kEngine = testing::AddGlobalTestEnvironment(new engine_test::EngineEnvironment);
const auto* const kTheme = testing::AddGlobalTestEnvironment(new ThemeEnvironment);

constexpr auto kGameStyle = ui::WS_VISIBLE | ui::WS_MAXIMIZE | ui::WS_OVERLAPPEDWINDOW;

// Stands in for the start window: records the open-game requests that reach it.
class StartStandIn : public ui::Window {
 public:
  std::vector<std::string> game_addresses;

 protected:
  bool BuildContent() override {
    AttachRoot(std::make_unique<ui::Box>());
    return true;
  }
  ui::LResult HandleWindowMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam) override {
    if (msg == kOpenGameRequest && lparam != 0) game_addresses.push_back(*ui::PostedPayload<std::string>(lparam));
    return Window::HandleWindowMessage(msg, wparam, lparam);
  }
};

class FormsWindowTest : public testing::Test {
 protected:
  // A game address the login browser hands to the start window (the build's game host; the game
  // window's own load of it goes nowhere).
  static std::string BuildGameAddress() {
    return std::string(build_config::kOperatorScheme) + "://" + build_config::kGameHost + "/wd/play?m=game|a|b";
  }

  // The start window on screen with its login window, the access address on this test's server.
  BasicForm* OpenStartWindow() {
    BasicForm* start =
        ui::CreateWindow(std::make_unique<BasicForm>(LaunchSettings{"u1", "s1", "t1"}, server_.Url("/game/s/wdAccess/?name=vorl")),
                         ui::WindowHandle(), BasicForm::kClassName, ui::WS_OVERLAPPEDWINDOW, 0, false)
            .get();
    if (start == nullptr) return nullptr;
    start->CenterWindow();
    start->ShowWindow(true, true);
    return start;
  }

  // The game window's own close button, as the player clicks it.
  static void ClickGameClose(CefGameForm* game) {
    auto* close = dynamic_cast<ui::Button*>(game->FindControl("btn_close"));
    ASSERT_NE(close, nullptr);
    close->Activate();
  }

  static bool LoginAtItsOffset(BasicForm* start) {
    CefForm* login = start->login_window();
    if (!login->IsWindowVisible()) return false;
    const ui::Rect start_rect = start->GetWindowRect();
    const ui::Rect login_rect = login->GetWindowRect();
    return login_rect.left == start_rect.left + BasicForm::kLoginOffsetX &&
           login_rect.top == start_rect.top + BasicForm::kLoginOffsetY;
  }

  // Closes a window the kit owns and waits until it and its browser are gone.
  static void CloseAndWait(ui::Window* window, int browsers_left = 0) {
    auto alive = window->GetWeakFlag();
    window->Close(1);
    EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
    EXPECT_TRUE(RunLoopUntil([&] { return components::CefManager::GetInstance()->live_browsers() == browsers_left; }));
  }

  test_support::LoopbackServer server_;
};

// A key pressed on `target` (the page's view, or a window whose focused widget takes it), as the
// desktop sends it.
void PressKey(GtkWidget* target, unsigned keyval, unsigned state = 0) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(target)));
  event->key.keyval = keyval;
  event->key.state = state;
  event->key.send_event = TRUE;
  gtk_widget_event(target, event);
  gdk_event_free(event);
}

TEST(RefreshKeys, AreF5AndCtrlRAndCtrlShiftRorCtrlF5AlsoFetchAnew) {
  struct Case {
    ui::Key key;
    unsigned modifiers;
    bool refresh;
    bool bypass_cache;
  };
  const Case cases[] = {
      {ui::Key::kF5, 0, true, false},
      {ui::Key::kF5, ui::kModShift, true, false},
      {ui::Key::kF5, ui::kModControl, true, true},
      {ui::Key::kR, ui::kModControl, true, false},
      {ui::Key::kR, ui::kModControl | ui::kModShift, true, true},
      {ui::Key::kR, 0, false, false},
      {ui::Key::kR, ui::kModShift, false, false},
      {ui::Key::kF4, 0, false, false},
      {ui::Key::kF11, ui::kModControl, false, false},
  };
  for (const Case& c : cases) {
    ui::EventArgs key;
    key.type = ui::EventType::kKeyDown;
    key.key = c.key;
    key.modifiers = c.modifiers;
    EXPECT_EQ(IsRefreshKey(key), c.refresh) << static_cast<int>(c.key) << " " << c.modifiers;
    EXPECT_EQ(IsRefreshKeyBypassingCache(key), c.bypass_cache) << static_cast<int>(c.key) << " " << c.modifiers;
    key.type = ui::EventType::kKeyUp;
    EXPECT_FALSE(IsRefreshKey(key));
  }
}

// Whether the page or one of the kit's controls has the keyboard, the refresh keys reload the page.
TEST_F(FormsWindowTest, RefreshKeysReloadTheGameWhateverHasTheKeyboard) {
  server_.ServeHtml("/wd/play", "<title>game</title>game");
  CefGameForm* game = ui::CreateWindow(std::make_unique<CefGameForm>(server_.Url("/wd/play?m=game")),
                                       ui::WindowHandle(), CefGameForm::kClassName, kGameStyle, 0, false)
                          .get();
  ASSERT_NE(game, nullptr);
  auto* browser = dynamic_cast<components::CefControlBase*>(game->FindControl("cef_control"));
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return server_.CountOf("/wd/play") == 1 && browser->HasBrowser(); }));
  GtkWidget* view = browser->GetBrowserHandler()->widget();
  ASSERT_TRUE(RunLoopUntil([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view)); }));
  PressKey(view, GDK_KEY_r, GDK_CONTROL_MASK);
  ASSERT_TRUE(RunLoopUntil([&] { return server_.CountOf("/wd/play") == 2; })) << "Ctrl+R on the page";
  ASSERT_TRUE(RunLoopUntil([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view)); }));
  PressKey(view, GDK_KEY_R, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  ASSERT_TRUE(RunLoopUntil([&] { return server_.CountOf("/wd/play") == 3; })) << "Ctrl+Shift+R on the page";
  ASSERT_TRUE(RunLoopUntil([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view)); }));

  // The kit's drawing area has the keyboard (a caption button was tabbed to, the page never clicked).
  native::NativeWindow* native = game->GetNativeWindow();
  ASSERT_NE(native, nullptr);
  gtk_widget_grab_focus(native->canvas());
  game->SetFocus(game->FindControl("btn_close"));
  ASSERT_EQ(gtk_window_get_focus(GTK_WINDOW(native->gtk_window())), native->canvas());
  PressKey(native->gtk_window(), GDK_KEY_F5);
  EXPECT_TRUE(RunLoopUntil([&] { return server_.CountOf("/wd/play") == 4; })) << "F5 on the kit's controls";
  CloseAndWait(game);
}

TEST_F(FormsWindowTest, GameWindowTitleStripsAndButtonsFollowItsState) {
  server_.ServeHtml("/wd/play", "<title>game</title>game");
  CefGameForm* game = ui::CreateWindow(std::make_unique<CefGameForm>(server_.Url("/wd/play?m=game|S%201|A%2DB")),
                                       ui::WindowHandle(), CefGameForm::kClassName, kGameStyle, 0, false)
                          .get();
  ASSERT_NE(game, nullptr);
  auto* left = game->FindControl("size_left");
  auto* right = game->FindControl("size_right");
  auto* bottom = game->FindControl("size_bottom");
  auto* max_button = game->FindControl("maxbtn");
  auto* restore_button = game->FindControl("restorebtn");
  ASSERT_TRUE(left && right && bottom && max_button && restore_button);

  EXPECT_EQ(game->GetWindowText(), "S 1-A-B");
  EXPECT_EQ(dynamic_cast<ui::Label*>(game->FindControl("label_title"))->GetText(), "S 1-A-B");

  struct State {
    bool maximized;
    int strip;
  };
  auto expect_state = [&](State state) {
    EXPECT_TRUE(RunLoopUntil([&] { return game->IsMaximized() == state.maximized && left->GetFixedWidth() == state.strip; }, 10s))
        << "maximised " << state.maximized;
    EXPECT_EQ(right->GetFixedWidth(), state.strip);
    EXPECT_EQ(bottom->GetFixedHeight(), state.strip);
    EXPECT_EQ(max_button->IsVisible(), !state.maximized);
    EXPECT_EQ(restore_button->IsVisible(), state.maximized);
  };
  expect_state({true, CefGameForm::kMaximizedStripWidth});
  game->Restore();
  expect_state({false, CefGameForm::kStripWidth});
  // Maximised by other means than its button (the window manager, a double click on the caption).
  game->Maximize();
  expect_state({true, CefGameForm::kMaximizedStripWidth});
  CloseAndWait(game);
}

TEST_F(FormsWindowTest, GameAddressWithoutTitleTailKeepsTheProductName) {
  server_.ServeHtml("/wd/play", "game");
  CefGameForm* game = ui::CreateWindow(std::make_unique<CefGameForm>(server_.Url("/wd/play?m=game")), ui::WindowHandle(),
                                       CefGameForm::kClassName, kGameStyle, 0, false)
                          .get();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetWindowText(), build_config::kProductName);
  EXPECT_EQ(dynamic_cast<ui::Label*>(game->FindControl("label_title"))->GetText(),
            ui::GlobalManager::GetLanguageText("STRID_PRODUCT"));
  CloseAndWait(game);
}

TEST_F(FormsWindowTest, LoginWindowShowsWithItsPageAndHandsTheGameToTheStartWindow) {
  // First from a server the build does not name (this test's own, on its own port), then from the game
  // host; neither navigation reaches the network.
  const std::string game_address = std::string(build_config::kOperatorScheme) + "://" + build_config::kGameHost +
                                   "/wd/play?m=game|a|b";
  server_.ServeHtml("/game/s/wdAccess/", R"(<script>
      addEventListener("load", () => setTimeout(() => { location.href = "/wd/play?m=game|Official|Login"; }, 300));
      addEventListener("load", () => setTimeout(() => { location.href = ")" + game_address + R"("; }, 600));
    </script>login)");
  auto* start = new StartStandIn();
  ASSERT_TRUE(start->Create(ui::WindowHandle(), "stand-in", ui::WS_OVERLAPPEDWINDOW, 0, false, ui::Rect{0, 0, 200, 200}));
  auto made = std::make_unique<CefForm>(LaunchSettings{"u1", "s1", "t1"}, server_.Url("/game/s/wdAccess/?name=vorl"));
  made->SetStartWindow(start->GetHWND());
  CefForm* login = ui::CreateWindow(std::move(made), start, CefForm::kClassName, ui::WS_OVERLAPPEDWINDOW, 0, false).get();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->login_address(), server_.Url("/game/s/wdAccess/?name=vorl") + "&uid=u1&suid=s1&token=t1");
  EXPECT_FALSE(login->IsWindowVisible());
  ASSERT_TRUE(RunLoopUntil([&] { return login->IsWindowVisible(); })) << "not shown at its page's load end";
  EXPECT_TRUE(login->IsReadyToShow());

  ASSERT_TRUE(RunLoopUntil([&] { return !start->game_addresses.empty(); }));
  EXPECT_EQ(start->game_addresses, std::vector<std::string>{game_address});
  EXPECT_EQ(server_.CountOf("/wd/play"), 0) << "the login browser loaded the game itself";
  EXPECT_NE(test_support::ReadFile(engine_test::EngineEnvironment::log_file())
                .find("game window refused, not a game host: " + server_.Url("/wd/play")),
            std::string::npos);

  // The developer tools open and close by the same button.
  auto* dev_tools = dynamic_cast<ui::Button*>(login->FindControl("btn_dev_tool"));
  auto* browser = dynamic_cast<components::CefControlBase*>(login->FindControl("cef_control"));
  ASSERT_TRUE(dev_tools && browser);
  dev_tools->Activate();
  EXPECT_TRUE(RunLoopUntil([&] { return browser->IsAttachedDevTools(); }));
  dev_tools->Activate();
  EXPECT_TRUE(RunLoopUntil([&] { return !browser->IsAttachedDevTools(); }));

  CloseAndWait(start);  // the login window goes with its owner
}

TEST_F(FormsWindowTest, StartWindowComesFirstAndTheLoginWindowOnlyWithItsLoadedPage) {
  // The login window and its page's request are made before the start window's own skin is read;
  // what the player sees keeps its order: the start window, then the login window with its page.
  server_.ServeHtml("/game/s/wdAccess/", "<title>login</title>login");
  BasicForm* start = OpenStartWindow();
  ASSERT_NE(start, nullptr);
  CefForm* login = start->login_window();
  ASSERT_NE(login, nullptr) << "the start window was built without its login window";
  EXPECT_TRUE(start->IsWindowVisible());
  EXPECT_FALSE(login->IsWindowVisible());
  bool shown_before_loaded = false;
  ASSERT_TRUE(RunLoopUntil([&] {
    shown_before_loaded |= login->IsWindowVisible() && !login->IsReadyToShow();
    return login->IsWindowVisible();
  })) << "not shown at its page's load end";
  EXPECT_FALSE(shown_before_loaded);
  EXPECT_TRUE(LoginAtItsOffset(start));
  EXPECT_EQ(server_.CountOf("/game/s/wdAccess/"), 1);
  CloseAndWait(start);
}

TEST_F(FormsWindowTest, AccessAddressLeadingStraightToTheGameStillLeavesAWayToLogIn) {
  // Nothing is ever committed in the login browser: its first navigation is cancelled at the redirect.
  server_.Serve("/game/s/wdAccess/", {.redirect_to = BuildGameAddress()});
  BasicForm* start = OpenStartWindow();
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return start->game_window() != nullptr; }));
  CefForm* login = start->login_window();
  EXPECT_FALSE(login->IsWindowVisible());
  EXPECT_EQ(login->login_address(), server_.Url("/game/s/wdAccess/?name=vorl") + "&uid=u1&suid=s1&token=t1")
      << "the start window's launch values";

  server_.ServeHtml("/game/s/wdAccess/", "<title>login</title>login");
  ClickGameClose(start->game_window());
  EXPECT_TRUE(RunLoopUntil([&] { return LoginAtItsOffset(start); })) << "the login window stayed hidden";
  EXPECT_TRUE(RunLoopUntil([&] { return server_.CountOf("/game/s/wdAccess/") == 2; })) << "the login page was not asked again";
  EXPECT_TRUE(start->IsWindowVisible());
  CloseAndWait(start);
}

TEST_F(FormsWindowTest, LoginPageLoadingBehindTheGameStaysBehindIt) {
  // The page heads for the game, then a timer of its own loads another page while the game is open.
  server_.ServeHtml("/game/s/wdAccess/", R"(<script>
      addEventListener("load", () => setTimeout(() => { location.href = ")" + BuildGameAddress() + R"("; }, 300));
      addEventListener("load", () => setTimeout(() => { location.href = "/late"; }, 1500));
    </script>login)");
  server_.ServeHtml("/late", "<title>late</title>late");
  BasicForm* start = OpenStartWindow();
  ASSERT_NE(start, nullptr);
  CefForm* login = start->login_window();
  ASSERT_TRUE(RunLoopUntil([&] { return login->IsWindowVisible(); }));
  ASSERT_TRUE(RunLoopUntil([&] { return start->game_window() != nullptr; }));
  CefGameForm* game = start->game_window();

  ASSERT_TRUE(RunLoopUntil([&] { return server_.CountOf("/late") == 1; }));
  RunLoopFor(1500ms);  // its load end has come and gone
  EXPECT_FALSE(login->IsWindowVisible()) << "the login window came up over the game";
  EXPECT_FALSE(start->IsWindowVisible());

  ClickGameClose(game);
  EXPECT_TRUE(RunLoopUntil([&] { return LoginAtItsOffset(start); }));
  CloseAndWait(start);
}

TEST_F(FormsWindowTest, GameClosedWithItsButtonLeavesNothingOfOursWakingTheClient) {
  server_.ServeHtml("/game/s/wdAccess/", "<title>login</title>login");
  server_.ServeHtml("/wd/play", "<title>game</title>game");
  BasicForm* start = OpenStartWindow();
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return start->login_window()->IsWindowVisible(); }));
  ui::PostMessage(start->GetHWND(), kOpenGameRequest, 0, std::make_unique<std::string>(server_.Url("/wd/play?m=game")));
  ASSERT_TRUE(RunLoopUntil([&] { return start->game_window() != nullptr && server_.CountOf("/wd/play") == 1; }));
  auto game_alive = start->game_window()->GetWeakFlag();
  ClickGameClose(start->game_window());
  ASSERT_TRUE(RunLoopUntil([&] { return game_alive.expired() && LoginAtItsOffset(start); }));
  ASSERT_TRUE(RunLoopUntil([&] { return components::CefManager::GetInstance()->live_browsers() == 1; }))
      << components::CefManager::GetInstance()->live_browsers() << " browsers alive";
  // The login page's reload on the way back has come.
  auto* login_browser = dynamic_cast<components::CefControlBase*>(start->login_window()->FindControl("cef_control"));
  ASSERT_NE(login_browser, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] {
    return server_.CountOf("/game/s/wdAccess/") == 2 &&
           !webkit_web_view_is_loading(login_browser->GetBrowserHandler()->web_view());
  }));
  // What the load's end sets going (its callbacks, the engine's last messages) has run by then.
  RunLoopFor(1s);

  // The game's quit still waits for the login browser, and waits without looking again and again.
  EXPECT_TRUE(components::CefManager::GetInstance()->IsQuitPending());
  const auto dispatched = base::OwnDispatchCount();
  RunLoopFor(2s);  // idle: nothing of ours should run in it
  EXPECT_EQ(base::OwnDispatchCount(), dispatched) << "something of ours kept firing while the client was idle";
  CloseAndWait(start);
}

// What the page's script says, run in its top document.
std::string RunInPage(components::CefControlBase* browser, const char* script) {
  std::optional<std::string> answer;
  webkit_web_view_evaluate_javascript(
      browser->GetBrowserHandler()->web_view(), script, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        char* text = value ? jsc_value_to_string(value) : nullptr;
        *static_cast<std::optional<std::string>*>(data) = text ? text : "";
        g_free(text);
        if (value) g_object_unref(value);
      },
      &answer);
  RunLoopUntil([&] { return answer.has_value(); }, 5s);
  return answer.value_or("");
}

TEST_F(FormsWindowTest, WindowCloseFromTheGamePageGoesBackToLoginAndFromTheLoginPageDoesNothing) {
  // A frame of another origin in the game page tries to close the game window, the top and its own.
  test_support::LoopbackServer other{{"127.0.0.4"}};
  other.ServeHtml("/frame", "<script>top.close(); window.close(); parent.postMessage('tried', '*');</script>");
  server_.ServeHtml("/game/s/wdAccess/", "<title>login</title>login");
  server_.ServeHtml("/wd/play", "<title>game</title><script>addEventListener('message', () => "
                                "{ document.title = 'frame tried'; });</script><iframe src='" +
                                    other.Url("/frame") + "'></iframe>");
  BasicForm* start = OpenStartWindow();
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return start->login_window()->IsWindowVisible(); }));
  ui::PostMessage(start->GetHWND(), kOpenGameRequest, 0, std::make_unique<std::string>(server_.Url("/wd/play?m=game")));
  ASSERT_TRUE(RunLoopUntil([&] { return start->game_window() != nullptr; }));
  CefGameForm* game = start->game_window();
  auto game_alive = game->GetWeakFlag();
  auto* game_browser = dynamic_cast<components::CefControlBase*>(game->FindControl("cef_control"));
  ASSERT_NE(game_browser, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return RunInPage(game_browser, "document.title") == "frame tried"; }));
  RunLoopFor(300ms);  // a close asked for by the frame would have come by now
  ASSERT_FALSE(game_alive.expired()) << "a frame closed the game window";
  EXPECT_TRUE(game->IsWindowVisible());
  EXPECT_FALSE(start->IsWindowVisible());

  RunInPage(game_browser, "window.close(), ''");
  EXPECT_TRUE(RunLoopUntil([&] { return game_alive.expired() && LoginAtItsOffset(start); }))
      << "the game page's window.close() did not lead back to the login window";
  EXPECT_TRUE(start->IsWindowVisible());

  CefForm* login = start->login_window();
  auto* login_browser = dynamic_cast<components::CefControlBase*>(login->FindControl("cef_control"));
  ASSERT_NE(login_browser, nullptr);
  // The login page's reload on the way back has come.
  ASSERT_TRUE(RunLoopUntil([&] {
    return server_.CountOf("/game/s/wdAccess/") == 2 &&
           !webkit_web_view_is_loading(login_browser->GetBrowserHandler()->web_view()) &&
           RunInPage(login_browser, "document.title") == "login";
  }));
  RunInPage(login_browser, "window.close(), ''");
  const std::string log_file = engine_test::EngineEnvironment::log_file();
  EXPECT_TRUE(RunLoopUntil([&] {
    return test_support::ReadFile(log_file).find("Game_login: the page's window.close() does nothing here") !=
           std::string::npos;
  }));
  EXPECT_TRUE(login->IsWindowVisible());
  CloseAndWait(start);
}

TEST_F(FormsWindowTest, TheGameFillsTheScreenForItsPageOrF11AndEscapeOrF11BringTheWindowBack) {
  server_.ServeHtml("/wd/play", "<title>game</title><body style='margin:0'>game</body>");
  CefGameForm* game =
      ui::CreateWindow(std::make_unique<CefGameForm>(server_.Url("/wd/play?m=game")), ui::WindowHandle(),
                       CefGameForm::kClassName, ui::WS_VISIBLE | ui::WS_OVERLAPPEDWINDOW, 0, false)
          .get();
  ASSERT_NE(game, nullptr);
  auto* browser = dynamic_cast<components::CefControlBase*>(game->FindControl("cef_control"));
  ui::Control* caption = game->FindControl("caption_band");
  ASSERT_TRUE(browser && caption);
  ASSERT_TRUE(RunLoopUntil([&] { return browser->HasBrowser() && RunInPage(browser, "document.title") == "game"; }));
  GtkWidget* view = browser->GetBrowserHandler()->widget();
  const std::string screen = RunInPage(browser, "screen.width + 'x' + screen.height");
  auto page_size = [&] { return RunInPage(browser, "innerWidth + 'x' + innerHeight"); };
  ASSERT_TRUE(RunLoopUntil([&] { return game->IsWindowVisible() && page_size() != screen; }));
  const ui::Rect before = game->GetWindowRect();
  // The window's state, its controls' and the page's each follow on their own turn: all are waited for.
  auto fills_screen = [&] {
    return RunLoopUntil([&] {
      return game->IsFullscreen() && page_size() == screen && !caption->IsVisible() &&
             !game->FindControl("size_left")->IsVisible() && !game->FindControl("size_bottom")->IsVisible();
    }, 10s);
  };
  auto back_in_place = [&] {
    return RunLoopUntil([&] {
      return !game->IsFullscreen() && game->GetWindowRect() == before && caption->IsVisible() &&
             game->FindControl("size_left")->IsVisible() &&
             RunInPage(browser, "String(document.fullscreenElement)") == "null";
    }, 10s);
  };

  // The page's element asks for the screen, as a click on it would; Escape leaves.
  RunInPage(browser, "document.documentElement.requestFullscreen(), ''");
  ASSERT_TRUE(fills_screen()) << "the page asked for the screen: " << page_size() << " of " << screen;
  PressKey(view, GDK_KEY_Escape);
  ASSERT_TRUE(back_in_place()) << "after Escape";

  // F11 makes the window fill the screen with the page alone, and brings it back.
  PressKey(view, GDK_KEY_F11);
  ASSERT_TRUE(fills_screen()) << "F11";
  EXPECT_EQ(RunInPage(browser, "String(document.fullscreenElement)"), "null");
  PressKey(view, GDK_KEY_F11);
  ASSERT_TRUE(back_in_place()) << "after F11 again";

  // F11 while the page fills the screen takes the page out of it too.
  RunInPage(browser, "document.documentElement.requestFullscreen(), ''");
  ASSERT_TRUE(fills_screen());
  PressKey(view, GDK_KEY_F11);
  EXPECT_TRUE(back_in_place()) << "after F11 in the page's fullscreen";
  CloseAndWait(game);
}

TEST_F(FormsWindowTest, PageMessagesKeepThreeToastsOnScreenEachCutToItsBound) {
  auto* owner = new StartStandIn();
  ASSERT_TRUE(owner->Create(ui::WindowHandle(), "owner", ui::WS_OVERLAPPEDWINDOW, 0, false, ui::Rect{0, 0, 400, 300}));
  MessageToasts toasts(*owner);
  std::vector<components::Toast*> shown;
  for (int i = 0; i < 5; ++i) {
    shown.push_back(toasts.Show(std::string(1 << 20, static_cast<char>('a' + i))));
    ASSERT_NE(shown.back(), nullptr);
  }
  // The fourth and fifth take the windows of the oldest two, in turn.
  EXPECT_EQ(shown[3], shown[0]);
  EXPECT_EQ(shown[4], shown[1]);
  EXPECT_NE(shown[2], shown[0]);
  EXPECT_NE(shown[2], shown[1]);
  for (int i : {2, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shown[i]->IsWindowVisible());
    auto* content = dynamic_cast<ui::RichEdit*>(shown[i]->FindControl("content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetText(), std::string(kMaxMessageUnits - 1, static_cast<char>('a' + i)) + "…");
  }
  CloseAndWait(owner);
}

TEST_F(FormsWindowTest, MessagesPostedWithinAFrameShowOnlyTheNewest) {
  auto* owner = new StartStandIn();
  ASSERT_TRUE(owner->Create(ui::WindowHandle(), "owner", ui::WS_OVERLAPPEDWINDOW, 0, false, ui::Rect{0, 0, 400, 300}));
  MessageToasts toasts(*owner);
  auto text_of = [](components::Toast* toast) {
    return dynamic_cast<ui::RichEdit*>(toast->FindControl("content"))->GetText();
  };
  for (int i = 0; i < 1000; ++i) toasts.Post("flood " + std::to_string(i));
  EXPECT_TRUE(toasts.shown().empty()) << "shown inside the page's call";
  ASSERT_TRUE(RunLoopUntil([&] { return !toasts.shown().empty(); }));
  ASSERT_EQ(toasts.shown().size(), 1u) << "one toast for a frame's worth of messages";
  EXPECT_EQ(text_of(toasts.shown().back().get()), "flood 999");

  toasts.Post("dropped");
  toasts.Post("kept");
  ASSERT_TRUE(RunLoopUntil([&] { return toasts.shown().size() == 2; }));
  EXPECT_EQ(text_of(toasts.shown().back().get()), "kept");
  EXPECT_EQ(text_of(toasts.shown().front().get()), "flood 999") << "the next frame's message took the window";
  CloseAndWait(owner);
}

TEST_F(FormsWindowTest, AToastTakenForANewMessageShowsItForItsWholeDuration) {
  auto* owner = new StartStandIn();
  ASSERT_TRUE(owner->Create(ui::WindowHandle(), "owner", ui::WS_OVERLAPPEDWINDOW, 0, false, ui::Rect{0, 0, 400, 300}));
  MessageToasts toasts(*owner, 800ms);
  components::Toast* first = toasts.Show("first");
  ASSERT_NE(first, nullptr);
  auto first_alive = first->GetWeakFlag();
  auto second_alive = toasts.Show("second")->GetWeakFlag();
  auto third_alive = toasts.Show("third")->GetWeakFlag();
  RunLoopFor(400ms);  // half the toasts' life: the oldest is still there to be reused
  ASSERT_EQ(toasts.Show("fourth"), first);
  EXPECT_EQ(dynamic_cast<ui::RichEdit*>(first->FindControl("content"))->GetText(), "fourth");

  ASSERT_TRUE(RunLoopUntil([&] { return second_alive.expired() && third_alive.expired(); }));
  EXPECT_FALSE(first_alive.expired()) << "it closed when the first message's time was up";
  EXPECT_TRUE(RunLoopUntil([&] { return first_alive.expired(); }, 5s));

  // With every toast gone, the next message gets a window of its own.
  components::Toast* next = toasts.Show("next");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(dynamic_cast<ui::RichEdit*>(next->FindControl("content"))->GetText(), "next");
  CloseAndWait(owner);
}

TEST_F(FormsWindowTest, StartWindowKeepsOneGameWindowOpenAtATime) {
  server_.ServeHtml("/wd/play", "game");
  BasicForm* start = ui::CreateWindow(std::make_unique<BasicForm>(LaunchSettings{}), ui::WindowHandle(),
                                      BasicForm::kClassName, ui::WS_OVERLAPPEDWINDOW, 0, false)
                         .get();
  ASSERT_NE(start, nullptr);
  auto ask_for_game = [&](const std::string& query) {
    ui::PostMessage(start->GetHWND(), kOpenGameRequest, 0, std::make_unique<std::string>(server_.Url("/wd/play?" + query)));
  };
  ask_for_game("m=game|first|1");
  ask_for_game("m=game|second|2");
  ASSERT_TRUE(RunLoopUntil([&] { return server_.CountOf("/wd/play") > 0; }));
  RunLoopFor(1s);  // a second game's request would have come by now
  EXPECT_EQ(server_.CountOf("/wd/play"), 1);
  CefGameForm* game = start->game_window();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetWindowText(), "first-1");
  EXPECT_NE(test_support::ReadFile(engine_test::EngineEnvironment::log_file())
                .find("game window already open, request dropped: " + server_.Url("/wd/play")),
            std::string::npos);

  // Once the game is closed, the next request opens it again.
  CloseAndWait(game, 1);  // the login window's browser stays
  ask_for_game("m=game|third|3");
  ASSERT_TRUE(RunLoopUntil([&] { return start->game_window() != nullptr; }));
  EXPECT_EQ(start->game_window()->GetWindowText(), "third-3");
  CloseAndWait(start->game_window(), 1);
  CloseAndWait(start);
}

}  // namespace
