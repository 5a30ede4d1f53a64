// The login and game windows when the network fails them: servers that refuse, reset, stall, stop
// half way, answer with errors or nothing, redirect where the window may not go or round in a loop, and
// break the secure handshake. Each time the window shows, says what is wrong in the skin's words,
// and gets back to its page by the retry button, by F5 or by itself once the server answers again.
#include <gtest/gtest.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/program_folder.h"
#include "build_config.h"
#include "components/engine/browser_handler.h"
#include "components/engine/cef_control_base.h"
#include "components/engine/cef_manager.h"
#include "engine_test_support.h"
#include "forms/basic_form.h"
#include "forms/cef_form.h"
#include "forms/cef_game_form.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "support/process_tree.h"
#include "ui/global_manager.h"
#include "ui/window_ref.h"

namespace {

using test_support::GarbageServer;
using test_support::LoopbackServer;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

// The program's own theme and language, and loads that give up after a short stall.
class Environment : public testing::Environment {
 public:
  void SetUp() override {
    components::BrowserHandler::SetStallBound(kStall);
    ui::GlobalManager::Startup(base::ProgramFolder() + "resources/", {}, "themes/default", "lang/zh_CN");
  }
  void TearDown() override { ui::GlobalManager::Shutdown(); }
  static constexpr std::chrono::milliseconds kStall{2500};
};

const auto* const kEngine = testing::AddGlobalTestEnvironment(new engine_test::EngineEnvironment);
const auto* const kTheme = testing::AddGlobalTestEnvironment(new Environment);

constexpr char kAccessPath[] = "/game/s/wdAccess/";
constexpr char kLoginPage[] = "<title>login</title>login";

std::string Sentence(const char* key, int status = 0) {
  std::string text = ui::GlobalManager::GetLanguageText(key);
  if (size_t at = text.find("{status}"); at != std::string::npos) text.replace(at, 8, std::to_string(status));
  return text;
}

// What the page shows as text, read through the engine (the page itself runs no script).
std::string PageText(WebKitWebView* view, const char* expression = "document.body ? document.body.innerText : ''") {
  std::optional<std::string> text;
  webkit_web_view_evaluate_javascript(
      view, expression, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        auto* out = static_cast<std::optional<std::string>*>(data);
        if (value == nullptr) {
          *out = std::string();
          return;
        }
        char* chars = jsc_value_to_string(value);
        *out = chars ? chars : "";
        g_free(chars);
        g_object_unref(value);
      },
      &text);
  RunLoopUntil([&] { return text.has_value(); }, 5s);
  return text.value_or("");
}

// A key as the player presses it while the page has the keyboard.
void PressKey(WebKitWebView* view, unsigned keyval) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
  event->key.keyval = keyval;
  event->key.send_event = TRUE;
  gtk_widget_event(GTK_WIDGET(view), event);
  gdk_event_free(event);
}

class PageFailureTest : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) {
      std::cout << "engine log:\n" << test_support::ReadFile(engine_test::EngineEnvironment::log_file());
    }
    if (CefGameForm* game = game_.get()) {
      auto alive = game->GetWeakFlag();
      game->Close(1);
      EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
    }
    if (start_) {
      auto alive = start_->GetWeakFlag();
      start_->Close(1);
      EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
      EXPECT_TRUE(RunLoopUntil([] { return components::CefManager::GetInstance()->live_browsers() == 0; }));
    }
  }

  // The start window with its login window, its access address `access` (this test's server by default).
  void OpenStartWindow(const std::string& access = "") {
    const std::string address = access.empty() ? server_.Url(kAccessPath) + "?name=vorl" : access;
    start_ = ui::CreateWindow(std::make_unique<BasicForm>(LaunchSettings{"u1", "s1", "SECRET"}, address),
                              ui::WindowHandle(), BasicForm::kClassName, ui::WS_OVERLAPPEDWINDOW, 0, false)
                 .get();
    ASSERT_NE(start_, nullptr);
    start_->CenterWindow();
    start_->ShowWindow(true, true);
    login_ = start_->login_window();
    ASSERT_NE(login_, nullptr);
    browser_ = dynamic_cast<components::CefControlBase*>(login_->FindControl("cef_control"));
    ASSERT_NE(browser_, nullptr);
  }
  WebKitWebView* View() const { return browser_->GetBrowserHandler()->web_view(); }

  // The login window is on screen with the client's error page, which says `sentence`.
  void ExpectErrorPage(const std::string& sentence) {
    EXPECT_TRUE(RunLoopUntil([&] { return login_->IsWindowVisible(); }, 30s)) << "the login window stayed hidden";
    ASSERT_TRUE(RunLoopUntil([&] { return browser_->IsShowingErrorPage(); }, 30s)) << "no error page";
    std::string text;
    EXPECT_TRUE(RunLoopUntil([&] { return (text = PageText(View())).find(sentence) != std::string::npos; }, 5s))
        << text;
    EXPECT_NE(text.find(Sentence("STRID_ERROR_RETRY")), std::string::npos) << text;
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  }
  // A game window of its own on `address`, with no start window behind it.
  CefGameForm* OpenGameWindow(const std::string& address, std::chrono::milliseconds hang_bound = 10s) {
    game_ = ui::CreateWindow(std::make_unique<CefGameForm>(address, hang_bound), ui::WindowHandle(),
                             CefGameForm::kClassName, ui::WS_VISIBLE | ui::WS_OVERLAPPEDWINDOW, 0, false);
    return game_.get();
  }
  // The login page itself is shown (the server answers again).
  bool ShowsLoginPage() const {
    const char* title = View() ? webkit_web_view_get_title(View()) : nullptr;
    return !browser_->IsShowingErrorPage() && title && std::string(title) == "login";
  }

  LoopbackServer server_{{"127.0.0.1", "127.0.0.4"}};
  BasicForm* start_ = nullptr;
  CefForm* login_ = nullptr;
  components::CefControlBase* browser_ = nullptr;
  ui::WindowRef<CefGameForm> game_;
};

// One way for a server to fail the login page, and what the player is told.
struct Failure {
  const char* name;
  LoopbackServer::Page page;
  const char* sentence;
  int status = 0;
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class LoginPageFailure : public PageFailureTest, public testing::WithParamInterface<Failure> {};

TEST_P(LoginPageFailure, ShowsTheWindowWithTheClientsPageAndF5BringsTheLoginPageBack) {
  const Failure& failure = GetParam();
  server_.Serve(kAccessPath, failure.page);
  server_.Serve("/elsewhere/loop", {.redirect_to = "/elsewhere/loop"});
  OpenStartWindow();
  ExpectErrorPage(Sentence(failure.sentence, failure.status));

  server_.ServeHtml(kAccessPath, kLoginPage);
  PressKey(View(), GDK_KEY_F5);
  EXPECT_TRUE(RunLoopUntil([&] { return ShowsLoginPage(); }, 10s));
  EXPECT_EQ(server_.requests().back().path, kAccessPath);
}

const std::string kPaymentAddress =
    std::string(build_config::kOperatorScheme) + "://" + build_config::kPaymentHost + "/pay";

INSTANTIATE_TEST_SUITE_P(
    Servers, LoginPageFailure,
    testing::Values(Failure{"Reset", {.fault = LoopbackServer::Fault::kReset}, "STRID_ERROR_UNREACHABLE"},
                    Failure{"Stall", {.fault = LoopbackServer::Fault::kStall}, "STRID_ERROR_STALLED"},
                    Failure{"HalfSent", {.body = std::string(4096, 'x'), .fault = LoopbackServer::Fault::kHalfSent},
                            "STRID_ERROR_STALLED"},
                    Failure{"ServerErrorWithBody", {503, "<h1>Service Unavailable</h1>"}, "STRID_ERROR_HTTP", 503},
                    Failure{"ServerErrorWithoutBody", {500, ""}, "STRID_ERROR_HTTP", 500},
                    Failure{"EmptyAnswer", {200, ""}, "STRID_ERROR_EMPTY"},
                    Failure{"EmptyChunkedAnswer", {.headers = {{"Transfer-Encoding", "chunked"}}}, "STRID_ERROR_EMPTY"},
                    Failure{"RedirectToThePaymentHost", {.redirect_to = kPaymentAddress}, "STRID_ERROR_NOT_ALLOWED"},
                    Failure{"RedirectToServicePages",
                            {.redirect_to = std::string(build_config::kOperatorScheme) + "://" +
                                            build_config::kOperatorHost + "/kefu/"},
                            "STRID_ERROR_NOT_ALLOWED"},
                    Failure{"RedirectLoop", {.redirect_to = "/elsewhere/loop"}, "STRID_ERROR_REDIRECTS"}),
    [](const testing::TestParamInfo<Failure>& param) { return std::string(param.param.name); });

TEST_F(PageFailureTest, NoServerAtAllAndTheSiteComingBackIsPickedUpByItself) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  OpenStartWindow(closed + kAccessPath + "?name=vorl");
  ExpectErrorPage(Sentence("STRID_ERROR_UNREACHABLE"));
  // Tried again after a while, with no word from the player.
  const std::string log_file = engine_test::EngineEnvironment::log_file();
  EXPECT_TRUE(RunLoopUntil([&] {
    return test_support::ReadFile(log_file).find("error page shown (STRID_ERROR_UNREACHABLE), next try in 4 s") !=
           std::string::npos;
  }, 15s)) << "no second try";
  EXPECT_EQ(test_support::ReadFile(log_file).find("SECRET"), std::string::npos);
}

TEST_F(PageFailureTest, AChunkedLoginPageIsShownAsItCame) {
  server_.Serve(kAccessPath, {.body = kLoginPage, .headers = {{"Transfer-Encoding", "chunked"}}});
  OpenStartWindow();
  ASSERT_TRUE(RunLoopUntil([&] { return login_->IsWindowVisible() && ShowsLoginPage(); }));
  EXPECT_EQ(server_.CountOf(kAccessPath), 1);
}

TEST_F(PageFailureTest, TheSiteComingBackIsPickedUpWithoutThePlayer) {
  server_.Serve(kAccessPath, {503, ""});
  OpenStartWindow();
  ExpectErrorPage(Sentence("STRID_ERROR_HTTP", 503));
  server_.ServeHtml(kAccessPath, kLoginPage);
  EXPECT_TRUE(RunLoopUntil([&] { return ShowsLoginPage(); }, 15s));
  EXPECT_EQ(server_.CountOf(kAccessPath), 2);
}

TEST_F(PageFailureTest, RetryButtonAndRefreshGoBackToTheLoginAddressNotWhereTheRedirectWent) {
  // The login page sends the browser to a host that is down: a reload would only try that host again.
  server_.Serve(kAccessPath, {.redirect_to = server_.Url("/maintenance", 1)});
  server_.Serve("/maintenance", {.fault = LoopbackServer::Fault::kReset});
  OpenStartWindow();
  ExpectErrorPage(Sentence("STRID_ERROR_UNREACHABLE"));

  server_.ServeHtml(kAccessPath, kLoginPage);
  PageText(View(), "document.getElementById('retry').click(), ''");
  ASSERT_TRUE(RunLoopUntil([&] { return ShowsLoginPage(); }, 10s)) << "the retry button did not bring the page back";
  EXPECT_EQ(webkit_web_view_get_uri(View()), login_->login_address());

  // A page on another host, through the refresh button: back to the login address, not a reload.
  server_.ServeHtml("/elsewhere", "<title>elsewhere</title>");
  webkit_web_view_load_uri(View(), server_.Url("/elsewhere", 1).c_str());
  ASSERT_TRUE(RunLoopUntil([&] {
    return server_.CountOf("/elsewhere") == 1 && !ShowsLoginPage() && !webkit_web_view_is_loading(View());
  }));
  auto* refresh = login_->FindControl("btn_refresh");
  ASSERT_NE(refresh, nullptr);
  ui::EventArgs click;
  click.type = ui::EventType::kClick;
  click.sender = refresh;
  refresh->HandleEvent(click);
  EXPECT_TRUE(RunLoopUntil([&] { return ShowsLoginPage(); }, 10s));
  EXPECT_EQ(server_.CountOf("/elsewhere"), 1);
}

TEST_F(PageFailureTest, BrokenSecureHandshakesSayTheConnectionIsNotSecureOrNotAnswering) {
  GarbageServer garbage;
  OpenStartWindow("https://127.0.0.1:" + std::to_string(garbage.port()) + kAccessPath + "?name=vorl");
  ExpectErrorPage(Sentence("STRID_ERROR_INSECURE"));
}

TEST_F(PageFailureTest, AStalledSecureHandshakeEndsInTheErrorPage) {
  GarbageServer silent("127.0.0.1", true);
  OpenStartWindow("https://127.0.0.1:" + std::to_string(silent.port()) + kAccessPath + "?name=vorl");
  ExpectErrorPage(Sentence("STRID_ERROR_STALLED"));
}

TEST_F(PageFailureTest, OnlyThePlayersClickOnTheErrorPageRetries) {
  // A page may link or navigate to the client's own addresses; nothing comes of it.
  server_.ServeHtml(kAccessPath, std::string(kLoginPage) +
                                     "<script>location.href = 'vorl-error://retry/';</script>"
                                     "<iframe src='vorl-error://page/'></iframe>");
  OpenStartWindow();
  ASSERT_TRUE(RunLoopUntil([&] { return ShowsLoginPage(); }));
  RunLoopFor(1s);  // the page's own navigation to the retry address would have come by now
  EXPECT_TRUE(ShowsLoginPage());
  EXPECT_EQ(server_.CountOf(kAccessPath), 1);
  EXPECT_NE(test_support::ReadFile(engine_test::EngineEnvironment::log_file())
                .find("navigation to the client's own page refused: vorl-error://retry/"),
            std::string::npos);
}

TEST_F(PageFailureTest, GameWindowShowsTheErrorPageAndF5ReturnsToTheGameAddress) {
  server_.Serve("/wd/play", {502, ""});
  const std::string game_address = server_.Url("/wd/play?m=game|S1|Bob");
  CefGameForm* game = ui::CreateWindow(std::make_unique<CefGameForm>(game_address), ui::WindowHandle(),
                                       CefGameForm::kClassName, ui::WS_VISIBLE | ui::WS_OVERLAPPEDWINDOW, 0, false)
                          .get();
  ASSERT_NE(game, nullptr);
  auto* browser = dynamic_cast<components::CefControlBase*>(game->FindControl("cef_control"));
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return browser->IsShowingErrorPage(); }));
  WebKitWebView* view = browser->GetBrowserHandler()->web_view();
  EXPECT_NE(PageText(view).find(Sentence("STRID_ERROR_HTTP", 502)), std::string::npos);

  server_.ServeHtml("/wd/play", "<title>game</title>");
  PressKey(view, GDK_KEY_F5);
  EXPECT_TRUE(RunLoopUntil([&] {
    return !browser->IsShowingErrorPage() && browser->GetShownAddress() == game_address;
  }));
  auto alive = game->GetWeakFlag();
  game->Close(1);
  EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
}

// The button `name` of `window` clicked.
void Click(ui::Window& window, const char* name) {
  ui::Control* button = window.FindControl(name);
  ASSERT_NE(button, nullptr) << name;
  ui::EventArgs click;
  click.type = ui::EventType::kClick;
  click.sender = button;
  button->HandleEvent(click);
}

// The game window's page when its web process stops answering or dies. A script that holds the
// process is noticed by the engine only once the page is sent something (a key here) and gets no
// answer.
class GamePageFailure : public PageFailureTest {
 protected:
  void OpenGame(const std::string& page) {
    server_.ServeHtml("/wd/play", page);
    game_address_ = server_.Url("/wd/play?m=game");
    CefGameForm* game = OpenGameWindow(game_address_, 300ms);
    ASSERT_NE(game, nullptr);
    game_browser_ = dynamic_cast<components::CefControlBase*>(game->FindControl("cef_control"));
    ASSERT_NE(game_browser_, nullptr);
    ASSERT_TRUE(RunLoopUntil([&] { return Title() == "game"; }));
  }
  WebKitWebView* GameView() const { return game_browser_->GetBrowserHandler()->web_view(); }
  std::string Title() const {
    const char* title = GameView() ? webkit_web_view_get_title(GameView()) : nullptr;
    return title ? title : "";
  }
  // Starts `script` on a later turn of the page, and sends the page a key it cannot take.
  void HoldThePage(const char* script) {
    PageText(GameView(), (std::string("setTimeout(() => { ") + script + " }, 0), ''").c_str());
    PressKey(GameView(), GDK_KEY_a);
  }
  PageHangNotice* Notice() const { return game_.get() ? game_->hang_notice() : nullptr; }
  bool NoticeShown() const { return Notice() != nullptr && Notice()->IsWindowVisible(); }

  std::string game_address_;
  components::CefControlBase* game_browser_ = nullptr;
};

TEST_F(GamePageFailure, ThePlayerIsAskedMayWaitAndAReloadBringsThePageBackInANewProcess) {
  OpenGame("<title>game</title>");
  HoldThePage("while (true) {}");
  ASSERT_TRUE(RunLoopUntil([&] { return NoticeShown(); }, 30s)) << "no notice over the game";
  EXPECT_EQ(Notice()->GetOwner(), game_.get());

  // Asked again after another while, as the page still does not answer.
  Click(*Notice(), "btn_wait");
  EXPECT_EQ(Notice(), nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return NoticeShown(); }, 30s)) << "not asked again after waiting";

  server_.ServeHtml("/wd/play", "<title>again</title>");
  Click(*Notice(), "btn_reload");
  ASSERT_TRUE(RunLoopUntil([&] { return Title() == "again"; }, 30s)) << "the page did not come back";
  EXPECT_EQ(PageText(GameView(), "String(6 * 7)"), "42") << "the new page does not answer";
  EXPECT_EQ(Notice(), nullptr);
  EXPECT_EQ(game_browser_->GetShownAddress(), game_address_);
  EXPECT_NE(test_support::ReadFile(engine_test::EngineEnvironment::log_file()).find("was terminated"),
            std::string::npos);
}

TEST_F(GamePageFailure, ThePageAnsweringAgainTakesTheNoticeAway) {
  OpenGame("<title>game</title>");
  HoldThePage("const end = Date.now() + 8000; while (Date.now() < end) {}");
  ASSERT_TRUE(RunLoopUntil([&] { return NoticeShown(); }, 30s)) << "no notice over the game";
  EXPECT_TRUE(RunLoopUntil([&] { return Notice() == nullptr; }, 30s)) << "the notice stayed";
  EXPECT_EQ(server_.CountOf("/wd/play"), 1);
  EXPECT_EQ(Title(), "game");
}

// The game page's web process dies, and dies again at the page it was reloaded at.
TEST_F(GamePageFailure, AWebProcessDyingTwiceLeavesTheErrorPageWhoseRetryBringsTheGameBack) {
  OpenGame("<title>game</title>");
  auto kill_web_processes = [] {
    for (pid_t pid : test_support::WebProcesses(getpid())) kill(pid, SIGKILL);
  };
  kill_web_processes();
  ASSERT_TRUE(RunLoopUntil([&] { return server_.CountOf("/wd/play") == 2 && Title() == "game"; }))
      << "not reloaded after the first death";
  kill_web_processes();
  ASSERT_TRUE(RunLoopUntil([&] { return game_browser_->IsShowingErrorPage(); })) << "no error page";
  std::string text;
  EXPECT_TRUE(RunLoopUntil([&] {
    return (text = PageText(GameView())).find(Sentence("STRID_ERROR_STOPPED")) != std::string::npos;
  }, 5s)) << text;
  EXPECT_NE(text.find(Sentence("STRID_ERROR_RETRY")), std::string::npos) << text;
  EXPECT_EQ(PageText(GameView(), "String(document.scripts.length)"), "0");
  EXPECT_EQ(server_.CountOf("/wd/play"), 2);

  PageText(GameView(), "document.getElementById('retry').click(), ''");
  EXPECT_TRUE(RunLoopUntil([&] { return Title() == "game" && !game_browser_->IsShowingErrorPage(); }));
  EXPECT_EQ(game_browser_->GetShownAddress(), game_address_);
}

}  // namespace
