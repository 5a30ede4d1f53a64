#include "components/engine/browser_handler.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <tuple>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "components/engine/cef_manager.h"
#include "engine_test_support.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "support/process_tree.h"

namespace components {
namespace {

using test_support::LoopbackServer;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new engine_test::EngineEnvironment);

// Records what the browser tells its delegate, and answers as each test says.
struct Recorder : BrowserHandler::HandlerDelegate {
  void OnLoadEnd(int status) override { load_ends.push_back(status); }
  void OnLoadFailed(const LoadFailure& failure) override { failures.push_back(failure.kind); }
  bool OnBeforeBrowse(const BrowseRequest& request) override {
    browses.push_back(request);
    return cancel && cancel(request.url);
  }
  bool OnNewWindow(const NewWindowRequest& request) override {
    new_windows.push_back(request.target);
    new_window_requests.push_back(request);
    return open_here;
  }
  void OnExecuteCppFunc(const std::string& name, const std::string& params, int32_t call_id, int64_t browser_id,
                        BrowserHandler::PageReply) override {
    calls.emplace_back(name, params, call_id, browser_id);
  }
  bool OnExecuteCppCallback(const std::string& result, int32_t callback_id) override {
    callbacks.emplace_back(result, callback_id);
    return callback_answer;
  }
  bool Saw(const std::string& url) const {
    return std::any_of(browses.begin(), browses.end(), [&](const BrowseRequest& r) { return r.url == url; });
  }

  std::function<bool(const std::string&)> cancel;
  bool open_here = false;
  bool callback_answer = false;  // whether a page function's answer was awaited
  std::vector<int> load_ends;
  std::vector<LoadFailure::Kind> failures;
  std::vector<BrowseRequest> browses;
  std::vector<std::string> new_windows;
  std::vector<NewWindowRequest> new_window_requests;
  std::vector<std::tuple<std::string, std::string, int32_t, int64_t>> calls;
  std::vector<std::pair<std::string, int32_t>> callbacks;
};

// Windows a user would see as windows (tooltips come and go with the pointer).
int ToplevelCount() {
  GList* list = gtk_window_list_toplevels();
  int count = 0;
  for (GList* item = list; item; item = item->next) {
    count += gtk_window_get_type_hint(GTK_WINDOW(item->data)) == GDK_WINDOW_TYPE_HINT_NORMAL;
  }
  g_list_free(list);
  return count;
}

// Web processes this test program started (the engine's children), for killing them as a crash would.
std::vector<pid_t> WebProcesses() { return test_support::WebProcesses(getpid()); }

class BrowserHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 640, 480);
    handler_ = std::make_unique<BrowserHandler>(&recorder_);
  }
  void TearDown() override {
    handler_.reset();
    if (window_) gtk_widget_destroy(window_);
  }
  // What a browser control does once its window is built.
  void CreateBrowser() {
    GtkWidget* view = handler_->CreateBrowser();
    ASSERT_NE(view, nullptr);
    gtk_container_add(GTK_CONTAINER(window_), view);
    gtk_widget_show_all(window_);
  }
  void LoadAndWait(const std::string& path, size_t load_ends = 1) {
    handler_->LoadAddress(server_.Url(path));
    ASSERT_TRUE(RunLoopUntil([&] { return recorder_.load_ends.size() >= load_ends; })) << path;
  }
  std::string Uri() const {
    const char* uri = webkit_web_view_get_uri(handler_->web_view());
    return uri ? uri : "";
  }
  std::string Title() const {
    const char* title = webkit_web_view_get_title(handler_->web_view());
    return title ? title : "";
  }

  LoopbackServer server_;
  Recorder recorder_;
  GtkWidget* window_ = nullptr;
  std::unique_ptr<BrowserHandler> handler_;
};

TEST_F(BrowserHandlerTest, LoadAskedBeforeTheBrowserExistsHappensOnceItDoes) {
  server_.ServeHtml("/page", "<title>page</title>");
  handler_->LoadAddress(server_.Url("/page"));
  handler_->GoBack();  // nothing to do without a browser, and nothing breaks
  RunLoopFor(200ms);  // a load would have reached the server by now
  EXPECT_EQ(server_.CountOf("/page"), 0);

  CreateBrowser();
  ASSERT_TRUE(RunLoopUntil([&] { return recorder_.load_ends.size() == 1; }));
  EXPECT_EQ(recorder_.load_ends[0], 200);
  EXPECT_EQ(server_.CountOf("/page"), 1);
  EXPECT_EQ(Uri(), server_.Url("/page"));
}

TEST_F(BrowserHandlerTest, EveryFrameReportsItsLoadEndWithItsStatus) {
  server_.ServeHtml("/framed", "<iframe src='/inner'></iframe><iframe src='/missing'></iframe>");
  server_.ServeHtml("/inner", "inner");
  server_.Serve("/missing", {404, "gone"});
  server_.Serve("/error", {500, "broken"});
  CreateBrowser();

  LoadAndWait("/framed", 3);
  RunLoopFor(300ms);  // no further load end follows
  auto statuses = recorder_.load_ends;
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 404}));

  recorder_.load_ends.clear();
  LoadAndWait("/error");
  EXPECT_EQ(recorder_.load_ends, std::vector<int>{500});

  // No server at all: one load end without a status, not a second one for the engine's error page.
  recorder_.load_ends.clear();
  handler_->LoadAddress("http://127.0.0.1:1/");
  ASSERT_TRUE(RunLoopUntil([&] { return !recorder_.load_ends.empty(); }));
  RunLoopFor(500ms);  // the engine's error page brings no second one
  EXPECT_EQ(recorder_.load_ends, std::vector<int>{0});
}

TEST_F(BrowserHandlerTest, AFailedLoadIsLoggedWithoutTheLaunchValuesOfItsAddress) {
  CreateBrowser();
  const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort()) + "/login";
  handler_->LoadAddress(closed + "?uid=1&token=SECRET#SECRET");
  std::string log;
  EXPECT_TRUE(RunLoopUntil([&] {
    log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
    return log.find("load failed: " + closed + ": ") != std::string::npos;
  })) << log;
  RunLoopFor(300ms);  // the engine's own messages about it, too
  log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

TEST_F(BrowserHandlerTest, BeforeBrowseSeesAndCancelsEveryKindOfNavigation) {
  server_.Serve("/redirect", {.redirect_to = "/blocked"});
  server_.ServeHtml("/blocked", "<title>blocked</title>");
  struct Case {
    const char* name;
    const char* page;
    bool redirect;
  } cases[] = {
      {"main frame", "<title>start</title><script>onload = () => location = '/blocked'</script>", false},
      {"sub-frame", "<title>start</title><iframe src='/blocked'></iframe>", false},
      {"server redirect", "<title>start</title><script>onload = () => location = '/redirect'</script>", true},
  };
  CreateBrowser();
  recorder_.cancel = [](const std::string& url) { return url.find("/blocked") != std::string::npos; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string start = std::string("/start-") + (c.redirect ? "r" : "") + std::to_string(&c - cases);
    server_.ServeHtml(start, c.page);
    recorder_.load_ends.clear();
    recorder_.browses.clear();
    handler_->LoadAddress(server_.Url(start));
    // A frame asks for its address while the page is still loading: the page's load end may come after.
    ASSERT_TRUE(RunLoopUntil([&] { return recorder_.Saw(server_.Url("/blocked")) && !recorder_.load_ends.empty(); }));
    RunLoopFor(500ms);  // no error page and no second load end follow

    auto blocked = std::find_if(recorder_.browses.begin(), recorder_.browses.end(),
                                [&](const BrowseRequest& r) { return r.url == server_.Url("/blocked"); });
    EXPECT_EQ(blocked->is_redirect, c.redirect);
    EXPECT_EQ(blocked->browser_id, handler_->browser_id());
    EXPECT_EQ(server_.CountOf("/blocked"), 0);
    // The page stays, with no error page over it, and the cancelled load is no load end.
    EXPECT_EQ(Uri(), server_.Url(start));
    EXPECT_EQ(Title(), "start");
    EXPECT_EQ(recorder_.load_ends, std::vector<int>{200});
  }
}

TEST_F(BrowserHandlerTest, NoPageStartsADownload) {
  server_.Serve("/setup.bin", {.body = std::string(64, 'x'), .content_type = "application/octet-stream"});
  server_.Serve("/attachment", {.body = "<title>saved</title>secret",
                                .headers = {{"Content-Disposition", "attachment; filename=\"a.html\""}}});
  server_.ServeHtml("/plain.txt", "text");
  struct Case {
    const char* name;
    const char* link;  // clicked by the page itself once loaded
    const char* refused;  // the address the log names
  } cases[] = {
      {"response no page can show", "<a id='get' href='/setup.bin'>get</a>", "/setup.bin"},
      {"attachment of a page type", "<a id='get' href='/attachment'>get</a>", "/attachment"},
      {"link with download", "<a id='get' href='/plain.txt?session=s3cr3t' download>get</a>", "/plain.txt"},
      {"data link with download", "<a id='get' href='data:text/plain,hello' download='x.txt'>get</a>", nullptr},
  };
  CreateBrowser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = "/page-" + std::to_string(&c - cases);
    server_.ServeHtml(page, std::string("<title>page</title>") + c.link +
                                "<script>onload = () => document.getElementById('get').click()</script>");
    const size_t logged = test_support::ReadFile(engine_test::EngineEnvironment::log_file()).size();
    recorder_.load_ends.clear();
    LoadAndWait(page);
    std::string log;
    ASSERT_TRUE(RunLoopUntil([&] {
      log = test_support::ReadFile(engine_test::EngineEnvironment::log_file()).substr(logged);
      return log.find("download refused: ") != std::string::npos;
    }));
    RunLoopFor(300ms);  // nothing else of the click follows
    if (c.refused) {
      EXPECT_NE(log.find("download refused: " + server_.Url(c.refused) + "\n"), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << "a query reached the log";
    EXPECT_EQ(Uri(), server_.Url(page));
    EXPECT_EQ(Title(), "page");
    EXPECT_EQ(recorder_.load_ends, std::vector<int>{200});
  }
}

TEST_F(BrowserHandlerTest, ContextMenuOffersNoInspector) {
  server_.ServeHtml("/page", "<body style='height:100%'>text</body>");
  CreateBrowser();
  LoadAndWait("/page");
  // Runs after the handler's own, sees what would be shown, and shows nothing.
  std::vector<WebKitContextMenuAction> offered;
  g_signal_connect(handler_->web_view(), "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  std::vector<WebKitContextMenuAction>* seen) -> gboolean {
                     for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
                       seen->push_back(webkit_context_menu_item_get_stock_action(
                           static_cast<WebKitContextMenuItem*>(item->data)));
                     }
                     return TRUE;
                   }),
                   &offered);
  GtkWidget* view = handler_->widget();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view)));
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* click = gdk_event_new(type);
    click->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    click->button.button = 3;
    click->button.x = click->button.y = 20;
    click->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(click, pointer);
    gtk_widget_event(view, click);
    gdk_event_free(click);
  }
  ASSERT_TRUE(RunLoopUntil([&] { return !offered.empty(); })) << "no context menu was asked for";
  EXPECT_EQ(std::count(offered.begin(), offered.end(), WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT), 0);
  EXPECT_NE(std::count(offered.begin(), offered.end(), WEBKIT_CONTEXT_MENU_ACTION_RELOAD), 0)
      << "the rest of the menu stays";
}

TEST_F(BrowserHandlerTest, NewWindowRequestsReachTheCallbackAndNeverOpenAWindow) {
  server_.ServeHtml("/opener",
                    "<a id='link' target='_blank' href='/by-link'>x</a><script>onload = () => {"
                    " document.getElementById('link').click(); window.open('/by-script'); }</script>");
  CreateBrowser();
  const int toplevels = ToplevelCount();
  LoadAndWait("/opener");
  ASSERT_TRUE(RunLoopUntil([&] { return recorder_.new_windows.size() == 2; }));
  RunLoopFor(500ms);  // no third request follows

  auto targets = recorder_.new_windows;
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{server_.Url("/by-link"), server_.Url("/by-script")}));
  EXPECT_EQ(ToplevelCount(), toplevels);
  EXPECT_EQ(server_.CountOf("/by-link") + server_.CountOf("/by-script"), 0);
  EXPECT_EQ(Uri(), server_.Url("/opener"));
}

TEST_F(BrowserHandlerTest, NewWindowAnsweredYesLoadsTheTargetInThisBrowser) {
  server_.ServeHtml("/opener", "<script>onload = () => window.open('/here')</script>");
  server_.ServeHtml("/here", "here");
  recorder_.open_here = true;
  CreateBrowser();
  LoadAndWait("/opener", 2);
  EXPECT_EQ(Uri(), server_.Url("/here"));
  EXPECT_EQ(server_.CountOf("/here"), 1);
}

TEST_F(BrowserHandlerTest, NewWindowLoadsOnlyWebAddressesInPlace) {
  // Each would read the top page's address and cookies and send them off, or show a local file.
  server_.ServeHtml("/opener", R"html(<title>opener</title>
      <a id='link' target='_blank' href="javascript:fetch('/leak-link?' + document.cookie)">x</a>
      <iframe srcdoc="<script>top.open('javascript:fetch(\'/leak-frame?\' + top.location.href)')</script>"></iframe>
      <script>onload = () => {
        window.open("javascript:fetch('/leak-open?' + document.cookie)");
        document.getElementById('link').click();
        window.open('file:///etc/passwd');
        window.open('data:text/html,<title>data</title>');
        window.open('vorl-custom://x');
        setTimeout(() => window.open('/after'), 300);
      }</script>)html");
  server_.ServeHtml("/after", "<title>after</title>");
  recorder_.open_here = true;
  CreateBrowser();
  LoadAndWait("/opener", 2);  // the page's frame ends first, then the page itself
  ASSERT_TRUE(RunLoopUntil([&] { return Title() == "after"; }));
  RunLoopFor(500ms);  // nothing of the refused ones follows

  EXPECT_EQ(recorder_.new_windows, std::vector<std::string>{server_.Url("/after")});
  for (const char* leak : {"/leak-link", "/leak-frame", "/leak-open"}) EXPECT_EQ(server_.CountOf(leak), 0) << leak;
  for (const BrowseRequest& browse : recorder_.browses) {
    EXPECT_TRUE(browse.url.starts_with("http:") || browse.url == "about:srcdoc") << browse.url;
  }
  std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  EXPECT_NE(log.find("new window refused, not a web address: file:///etc/passwd"), std::string::npos);
  EXPECT_EQ(log.find("document.cookie"), std::string::npos) << "the log keeps no script";
}

TEST_F(BrowserHandlerTest, NavigationsAndNewWindowsNameWhoAsked) {
  // A page of one origin with a frame of another; each asks for navigations and a window.
  LoopbackServer two({"127.0.0.1", "127.0.0.4"});
  two.ServeHtml("/page", "<iframe src='" + two.Url("/frame", 1) + "'></iframe>");
  two.ServeHtml("/frame", "<script>onload = () => { window.open('" + two.Url("/from-frame-window") +
                              "'); location = '" + two.Url("/from-frame?m=game") + "'; }</script>");
  two.ServeHtml("/from-frame", "moved");
  two.ServeHtml("/quiet-frame", "<meta name='referrer' content='no-referrer'>"
                                "<script>onload = () => location = '" + two.Url("/unnamed?m=game") + "'</script>");
  two.ServeHtml("/unnamed", "unnamed");
  two.Serve("/redirect", {.redirect_to = "/page"});
  CreateBrowser();
  handler_->LoadAddress(two.Url("/redirect"));
  ASSERT_TRUE(RunLoopUntil(
      [&] { return recorder_.Saw(two.Url("/from-frame?m=game")) && !recorder_.new_windows.empty(); }));

  auto find = [&](const std::string& url) {
    auto found = std::find_if(recorder_.browses.begin(), recorder_.browses.end(),
                              [&](const BrowseRequest& r) { return r.url == url; });
    return found == recorder_.browses.end() ? BrowseRequest{} : *found;
  };
  // The client's own load and its server redirect name no document, and are the client's.
  EXPECT_TRUE(find(two.Url("/redirect")).client_initiated);
  EXPECT_TRUE(find(two.Url("/page")).client_initiated);
  EXPECT_TRUE(find(two.Url("/page")).is_redirect);
  // The frame's navigations are asked for by the page, then by the frame itself.
  const BrowseRequest frame = find(two.Url("/frame", 1));
  EXPECT_FALSE(frame.client_initiated);
  EXPECT_EQ(frame.referrer, two.Url("/"));  // another origin is told the origin only
  EXPECT_EQ(frame.page, two.Url("/page"));
  const BrowseRequest moved = find(two.Url("/from-frame?m=game"));
  EXPECT_FALSE(moved.client_initiated);
  EXPECT_EQ(moved.referrer.rfind(two.Url("/", 1), 0), 0u) << moved.referrer;
  ASSERT_EQ(recorder_.new_window_requests.size(), 1u);
  EXPECT_EQ(recorder_.new_window_requests[0].referrer.rfind(two.Url("/", 1), 0), 0u);
  EXPECT_EQ(recorder_.new_window_requests[0].page, two.Url("/page"));

  // A document that withholds its address is not taken for the client, whose last load is long done.
  two.ServeHtml("/page2", "<iframe src='" + two.Url("/quiet-frame", 1) + "'></iframe>");
  recorder_.browses.clear();
  handler_->LoadAddress(two.Url("/page2"));
  ASSERT_TRUE(RunLoopUntil([&] { return recorder_.Saw(two.Url("/unnamed?m=game")); }));
  const BrowseRequest unnamed = find(two.Url("/unnamed?m=game"));
  EXPECT_EQ(unnamed.referrer, "");
  EXPECT_FALSE(unnamed.client_initiated);
  EXPECT_TRUE(find(two.Url("/page2")).client_initiated);
}

TEST_F(BrowserHandlerTest, MutingIsWhatTheEngineReports) {
  handler_->SetAudioMuted(true);  // no browser yet: nothing to mute
  EXPECT_FALSE(handler_->IsAudioMuted());
  CreateBrowser();
  handler_->SetAudioMuted(true);
  EXPECT_TRUE(webkit_web_view_get_is_muted(handler_->web_view()));
  handler_->SetAudioMuted(false);
  EXPECT_FALSE(webkit_web_view_get_is_muted(handler_->web_view()));
}

TEST_F(BrowserHandlerTest, DevToolsOpenInAWindowOfTheirOwnAndClose) {
  server_.ServeHtml("/page", "page");
  CreateBrowser();
  LoadAndWait("/page");
  const int toplevels = ToplevelCount();
  handler_->ShowDevTools();
  EXPECT_TRUE(handler_->IsDevToolsOpen());
  ASSERT_TRUE(RunLoopUntil([&] { return ToplevelCount() == toplevels + 1; }));
  EXPECT_FALSE(webkit_web_inspector_is_attached(webkit_web_view_get_inspector(handler_->web_view())));

  handler_->CloseDevTools();
  EXPECT_FALSE(handler_->IsDevToolsOpen());
  EXPECT_TRUE(RunLoopUntil([&] { return ToplevelCount() == toplevels; }));
}

TEST_F(BrowserHandlerTest, KilledWebProcessReloadsThePageOnceAndIsLogged) {
  server_.ServeHtml("/game", "<title>game</title>");
  CreateBrowser();
  LoadAndWait("/game");

  for (pid_t pid : WebProcesses()) kill(pid, SIGKILL);
  ASSERT_TRUE(RunLoopUntil([&] { return recorder_.load_ends.size() == 2; }));
  EXPECT_EQ(server_.CountOf("/game"), 2);
  EXPECT_TRUE(RunLoopUntil([&] { return Title() == "game"; }));
  EXPECT_NE(test_support::ReadFile(engine_test::EngineEnvironment::log_file()).find("crashed at " + server_.Url("/game") + "; reloading once"),
            std::string::npos);

  // Dying again at the same page is not answered with another reload: no loop, but the window is
  // told, for its own page in place of a white one.
  for (pid_t pid : WebProcesses()) kill(pid, SIGKILL);
  ASSERT_TRUE(RunLoopUntil([&] { return !recorder_.failures.empty(); }));
  EXPECT_EQ(recorder_.failures, std::vector<LoadFailure::Kind>{LoadFailure::Kind::kStopped});
  RunLoopFor(500ms);  // no reload follows
  EXPECT_EQ(server_.CountOf("/game"), 2);
  EXPECT_EQ(recorder_.load_ends.size(), 2u);
  EXPECT_NE(test_support::ReadFile(engine_test::EngineEnvironment::log_file()).find("ended again, not reloaded"), std::string::npos);
}

TEST_F(BrowserHandlerTest, PageMessagesReachTheDelegate) {
  server_.ServeHtml("/page", "page");
  CreateBrowser();
  LoadAndWait("/page");
  WebKitWebView* view = handler_->web_view();
  engine_test::SendAsPage(view, bridge::FocusedNodeChanged{true});
  engine_test::SendAsPage(view, bridge::CallCppFunction{"ShowMessageBox", "\"abc\"", 7});
  recorder_.callback_answer = true;
  engine_test::SendAsPage(view, bridge::ExecuteCppCallback{"{}", 3});
  ASSERT_TRUE(RunLoopUntil([&] { return recorder_.callbacks.size() == 1; }));

  EXPECT_TRUE(handler_->is_focus_on_editable_field());
  ASSERT_EQ(recorder_.calls.size(), 1u);
  EXPECT_EQ(recorder_.calls[0], std::make_tuple(std::string("ShowMessageBox"), std::string("\"abc\""), 7,
                                                 handler_->browser_id()));
  EXPECT_EQ(recorder_.callbacks[0], std::make_pair(std::string("{}"), 3));

  // A browser whose control is gone drops page calls.
  handler_->SetDelegate(nullptr);
  engine_test::SendAsPage(view, bridge::CallCppFunction{"f", "1", 8});
  engine_test::SendAsPage(view, bridge::FocusedNodeChanged{false});
  ASSERT_TRUE(RunLoopUntil([&] { return !handler_->is_focus_on_editable_field(); }));
  EXPECT_EQ(recorder_.calls.size(), 1u);
}

TEST_F(BrowserHandlerTest, MalformedPageMessagesAreLoggedAndDropped) {
  server_.ServeHtml("/page", "page");
  CreateBrowser();
  LoadAndWait("/page");
  WebKitWebView* view = handler_->web_view();
  struct Case {
    const char* name;
    const char* parameters;
    const char* logged;
  };
  const std::string huge(8 << 20, 'x');
  const std::string huge_params = "('f', '" + huge + "', 1)";
  const Case cases[] = {
      {"NoSuchMessage", "(1,)", "dropped a message from a web process: unknown message NoSuchMessage"},
      {"CallCppFunction", "(1, true, 'wrong types')", "CallCppFunction: arguments (ibs) instead of (ssi)"},
      {"CallCppFunction", "('f', '{}', -4)", "CallCppFunction: negative call id"},
      {"CallCppFunction", "('', 'secret-params', 4)", "CallCppFunction: bad function name"},
      {"FocusedNodeChanged", nullptr, "FocusedNodeChanged: no arguments"},
      {"FocusedNodeChanged", "(true, true)", "FocusedNodeChanged: arguments (bb) instead of (b)"},
      // An answer to a page-function call the client never made.
      {"ExecuteCppCallback", "('{}', 12345)", "ExecuteCppCallback: callback id 12345 is not waiting"},
      {huge.c_str(), "('f', '{}', 1)", "unknown message xxxx"},
  };
  for (const auto& c : cases) engine_test::SendAsPage(view, c.name, c.parameters);
  engine_test::SendAsPage(view, "CallCppFunction", huge_params.c_str());
  engine_test::SendAsPage(view, bridge::FocusedNodeChanged{true});
  ASSERT_TRUE(RunLoopUntil([&] { return handler_->is_focus_on_editable_field(); }));

  // The well-formed call with huge parameters is the only one the delegate saw.
  ASSERT_EQ(recorder_.calls.size(), 1u);
  EXPECT_EQ(std::get<1>(recorder_.calls[0]).size(), huge.size());
  std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  for (const auto& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged;
  EXPECT_EQ(log.find("secret-params"), std::string::npos);
  EXPECT_LT(log.size(), huge.size()) << "a hostile name is not copied into the log whole";
}

TEST(EngineModules, TheEngineIsGivenAFolderOfThisRunHoldingOnlyTheCheckedModule) {
  // Made for this run, outside the engine data folder that web processes of earlier runs saw; the
  // engine folder itself is never handed to the engine.
  const std::string log_file = engine_test::EngineEnvironment::log_file();
  const std::string log = test_support::ReadFile(log_file);
  const std::string before = "page bridge module checked and kept in ";
  const size_t at = log.find(before);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string folder = log.substr(at + before.size(), log.find(" for this run", at) - at - before.size());
  const std::string data = log_file.substr(0, log_file.rfind('/') + 1);
  EXPECT_NE(folder.rfind(data, 0), 0u) << folder;
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  }
  closedir(dir);
  EXPECT_EQ(names, std::vector<std::string>{"libvorlbridge.so"});
  EXPECT_FALSE(g_file_test((data + "bridge").c_str(), G_FILE_TEST_EXISTS));
}

TEST_F(BrowserHandlerTest, BrowserClosesWithItsWindowAndIsCountedOnce) {
  CefManager* manager = CefManager::GetInstance();
  ASSERT_TRUE(RunLoopUntil([&] { return manager->live_browsers() == 0; }));
  Recorder other_recorder;
  BrowserHandler other(&other_recorder);
  ASSERT_NE(other.CreateBrowser(), nullptr);
  CreateBrowser();
  EXPECT_EQ(manager->live_browsers(), 2);

  gtk_widget_destroy(window_);
  window_ = nullptr;
  EXPECT_TRUE(RunLoopUntil([&] { return manager->live_browsers() == 1; }));
  // What its control may still ask of it before it goes is answered as without a browser.
  EXPECT_FALSE(handler_->HasBrowser());
  handler_->LoadAddress(server_.Url("/page"));
  handler_->SetAudioMuted(true);
  handler_->ShowDevTools();
  handler_->SendMessageToPage(bridge::ExecuteJsCallback{1, false, "{}"});
  RunLoopFor(200ms);  // none of it reaches a server
  EXPECT_EQ(server_.CountOf("/page"), 0);
  handler_.reset();
  RunLoopFor(200ms);  // the closed browser is not counted off a second time
  EXPECT_EQ(manager->live_browsers(), 1);
}

TEST(EngineManagerTest, QuitWaitsForTheLastBrowserToClose) {
  CefManager* manager = CefManager::GetInstance();
  // The browsers of the tests before have all closed by now (none is kept alive by the engine).
  ASSERT_TRUE(RunLoopUntil([&] { return manager->live_browsers() == 0; }));
  base::MessageLoop loop(base::MessageLoopKind::kUI);
  Recorder recorder;
  auto handler = std::make_unique<BrowserHandler>(&recorder);
  ASSERT_NE(handler->CreateBrowser(), nullptr);
  EXPECT_EQ(manager->live_browsers(), 1);

  manager->QuitWhenBrowsersClosed(0);
  bool closed = false;
  base::PostDelayedTask(base::kThreadUI, [&] {
    handler.reset();
    closed = true;
  }, 1200ms);
  // The loop ends only after the browser, closed well past the first looks, has gone.
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_TRUE(closed);
  EXPECT_EQ(manager->live_browsers(), 0);

  // With no browser left the quit needs no browser to close.
  manager->QuitWhenBrowsersClosed(0);
  EXPECT_EQ(loop.Run(), 0);
}

TEST(EngineManagerTest, EngineLogRecordsTheStartAndTheSwitchesInOrder) {
  std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  EXPECT_NE(log.find("engine started"), std::string::npos);
  EXPECT_NE(log.find("--ppapi-flash-version=20.0.0.228 --ppapi-flash-path=PepperFlash\\pepflashplayer.dll "
                     "--process-per-site --enable-webgl=1 --ignore-gpu-blacklist=1 --high-dpi-support=1 "
                     "--force-device-scale-factor=1"),
            std::string::npos);
  WebKitSettings* settings = CefManager::GetInstance()->web_settings();
  EXPECT_TRUE(webkit_settings_get_enable_webgl(settings));
  EXPECT_TRUE(webkit_settings_get_javascript_can_open_windows_automatically(settings));
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings), WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  EXPECT_FALSE(CefManager::GetInstance()->IsOffscreenRendering());
  EXPECT_EQ(CefManager::GetInstance()->cookie_schemes(), (std::vector<std::string>{"http", "https"}));
}

}  // namespace
}  // namespace components
