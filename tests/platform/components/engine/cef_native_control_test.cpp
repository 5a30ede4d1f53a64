/*
 * Drives a CefNativeControl inside a real toolkit window against a loopback HTTP server, with the
 * engine started once for the whole program by the global environment registered below. Each test
 * builds the control and its HostWindow in SetUp, calls Open to create and show the native window,
 * and then spins the main loop with RunLoopUntil until a load callback, an allocation or a reply
 * appears. The window's control tree owns the control and the native window owns the window
 * object, so the fixture holds raw pointers plus a weak flag that shows whether the window still
 * exists. TearDown waits until the engine reports no live browsers, so no test's browser carries
 * over into the next.
 */
#include "components/engine/cef_native_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "base/message_loop.h"
#include "bridge/bridge_messages.h"
#include "components/engine/cef_manager.h"
#include "engine_test_support.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "ui/box.h"
#include "ui/window.h"

namespace components {
namespace {

using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

// Assigning the result to a namespace-scope constant makes the registration happen during static
// initialisation, before gtest runs any test in this program.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new engine_test::EngineEnvironment);

// A kit window holding one browser control inset by 10 pixels, as a browser window's layout would.
class HostWindow : public ui::Window {
 public:
  // The control is held as a raw pointer here, and ownership moves to the window's control tree
  // only when BuildContent runs.
  explicit HostWindow(CefNativeControl* control) : control_(control) {}

 protected:
  // The 10-pixel margin on each side makes the control's position differ from the window's client
  // area, so the tests can check that the view follows the control itself.
  bool BuildContent() override {
    auto root = std::make_unique<ui::Box>();
    control_->SetName("cef_control");
    control_->SetMargin(ui::Rect{10, 10, 10, 10});
    // Wrapping the raw pointer hands ownership to the box, so the fixture must never delete
    // control_ afterwards.
    root->Add(std::unique_ptr<ui::Control>(control_));
    AttachRoot(std::move(root));
    return true;
  }

 private:
  CefNativeControl* control_;
};

// Messages the page "sends back": the test module returns every message the client sends a page.
struct PageInbox {
  // Connected to the web view's user-message-received signal; a message that does not decode, or
  // that is not an ExecuteJsCallback, is ignored, so only answers to page calls collect in
  // replies.
  static void Received(WebKitWebView*, WebKitUserMessage* message, PageInbox* inbox) {
    auto decoded =
        bridge::DecodeFromClient(webkit_user_message_get_name(message), webkit_user_message_get_parameters(message));
    if (!decoded.message) return;
    if (auto* reply = std::get_if<bridge::ExecuteJsCallback>(&*decoded.message)) inbox->replies.push_back(*reply);
  }
  std::vector<bridge::ExecuteJsCallback> replies;
};

class CefNativeControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both objects are made fresh for each test; the weak flag is what lets TearDown tell whether
    // the kit has already deleted the window.
    control_ = new CefNativeControl();
    window_ = new HostWindow(control_);
    window_alive_ = window_->GetWeakFlag();
  }
  // The window is closed only if it still exists and has a native window, so a test that never
  // called Open, or that closed the window itself, is handled too.
  void TearDown() override {
    // The kit deletes the window object once its native window is gone.
    if (!window_alive_.expired() && window_->GetNativeWindow()) window_->Close();
    // Browsers close asynchronously, so the loop is spun until the manager's count reaches zero; a
    // failure here means a browser outlived its test.
    EXPECT_TRUE(RunLoopUntil([] { return CefManager::GetInstance()->live_browsers() == 0; }));
  }
  void Open() {
    // After Create and ShowWindow the control has its browser, as the first test checks.
    ASSERT_TRUE(window_->Create(ui::WindowHandle(), "host", ui::WS_OVERLAPPEDWINDOW, 0, false,
                                ui::Rect{100, 100, 740, 580}));
    window_->ShowWindow(true, true);
  }
  // Reads where GTK actually placed the browser's widget, so the tests can compare that with the
  // control's GetPos.
  ui::Rect ViewAllocation() const {
    GtkAllocation allocation{};
    gtk_widget_get_allocation(control_->GetBrowserHandler()->widget(), &allocation);
    return ui::Rect::FromXYWH(allocation.x, allocation.y, allocation.width, allocation.height);
  }

  test_support::LoopbackServer server_;
  CefNativeControl* control_ = nullptr;  // owned by the window's control tree
  HostWindow* window_ = nullptr;         // owned by its native window
  std::weak_ptr<const void> window_alive_;
};

// Before a window exists, registering a native function fails, and a second AttachLoadEnd replaces
// the first; the address asked for early is then fetched once when Open creates the browser, and
// the 200 status reaches only the second callback.
TEST_F(CefNativeControlTest, BrowserComesWithTheWindowAndLoadsWhatWasAskedBefore) {
  server_.ServeHtml("/login", "login");
  std::vector<int> first, second;
  control_->AttachLoadEnd([&](int status) { first.push_back(status); });
  control_->AttachLoadEnd([&](int status) { second.push_back(status); });  // replaces the first
  control_->LoadAddress(server_.Url("/login"));
  EXPECT_FALSE(control_->HasBrowser());
  EXPECT_FALSE(control_->RegisterNativeFunction("ShowMessageBox", [](const std::string&, auto) {}));

  Open();
  ASSERT_TRUE(control_->HasBrowser());
  ASSERT_TRUE(RunLoopUntil([&] { return second.size() == 1; }));
  EXPECT_EQ(second, std::vector<int>{200});
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(server_.CountOf("/login"), 1);
}

// The server counting the request before Open proves the early browser loads without waiting for a
// window; afterwards its widget must gain a parent and be sized to the control.
TEST_F(CefNativeControlTest, BrowserMadeEarlyLoadsAtOnceAndJoinsItsWindowOnceReady) {
  server_.ServeHtml("/login", "login");
  std::vector<int> loads;
  control_->AttachLoadEnd([&](int status) { loads.push_back(status); });
  control_->LoadAddress(server_.Url("/login"));
  control_->CreateBrowserEarly();
  ASSERT_TRUE(control_->HasBrowser());
  EXPECT_TRUE(RunLoopUntil([&] { return server_.CountOf("/login") == 1; })) << "the page waited for the window";

  Open();
  EXPECT_NE(gtk_widget_get_parent(control_->GetBrowserHandler()->widget()), nullptr) << "the window left the view out";
  // Allocation arrives only after a layout pass, so it is polled; the non-empty check rules out
  // both rectangles matching while still empty.
  EXPECT_TRUE(RunLoopUntil([&] { return ViewAllocation() == control_->GetPos() && !control_->GetPos().IsEmpty(); }));
  ASSERT_TRUE(RunLoopUntil([&] { return !loads.empty(); }));
  EXPECT_EQ(loads, std::vector<int>{200});
  EXPECT_EQ(server_.CountOf("/login"), 1);
}

// Hiding hides the widget and shrinks its size request so that it takes no room in the layout;
// showing it again brings the allocation back to the control's position.
TEST_F(CefNativeControlTest, ViewFollowsTheControlAndIsSizedToNothingWhileHidden) {
  Open();
  ASSERT_TRUE(control_->HasBrowser());
  GtkWidget* view = control_->GetBrowserHandler()->widget();
  ASSERT_TRUE(RunLoopUntil([&] { return ViewAllocation() == control_->GetPos() && !control_->GetPos().IsEmpty(); }));

  control_->SetFadeVisible(false);
  EXPECT_FALSE(gtk_widget_get_visible(view));
  int width = -1, height = -1;
  gtk_widget_get_size_request(view, &width, &height);
  // GTK's smallest request is one pixel.
  EXPECT_LE(width, 1);
  EXPECT_LE(height, 1);

  control_->SetFadeVisible(true);
  EXPECT_TRUE(gtk_widget_get_visible(view));
  EXPECT_TRUE(RunLoopUntil([&] { return ViewAllocation() == control_->GetPos(); }));
}

// The load callback is attached after LoadAddress and still sees the load, since the load only
// completes while the loop runs.
TEST_F(CefNativeControlTest, PageCallsReachTheControlsNativeFunctionsAndAreAnswered) {
  server_.ServeHtml("/game", "game");
  Open();
  control_->LoadAddress(server_.Url("/game"));
  std::vector<int> loads;
  control_->AttachLoadEnd([&](int status) { loads.push_back(status); });
  ASSERT_TRUE(RunLoopUntil([&] { return !loads.empty(); }));

  std::vector<std::string> seen;
  ASSERT_TRUE(control_->RegisterNativeFunction("ShowMessageBox", [&](const std::string& params, auto report) {
    seen.push_back(params);
    report(false, R"({ "message": "Success." })");
  }));
  // A name can be registered only once: the second attempt returns false, and the first handler
  // stays in place, as seen proves below.
  EXPECT_FALSE(control_->RegisterNativeFunction("ShowMessageBox", [](const std::string&, auto) {}));

  PageInbox inbox;
  g_signal_connect(control_->GetBrowserHandler()->web_view(), "user-message-received",
                   G_CALLBACK(PageInbox::Received), &inbox);
  WebKitWebView* view = control_->GetBrowserHandler()->web_view();
  // The test module echoes these back as if the page had sent them: call id 5 names the registered
  // function and id 6 a name with none, and each answer goes to the page, where PageInbox catches
  // it.
  engine_test::SendAsPage(view, bridge::CallCppFunction{"ShowMessageBox", "\"abc\"", 5});
  engine_test::SendAsPage(view, bridge::CallCppFunction{"Missing", "{}", 6});
  ASSERT_TRUE(RunLoopUntil([&] { return inbox.replies.size() == 2; }));
  // Disconnected before inbox leaves scope, so the signal can never reach a dead stack object.
  g_signal_handlers_disconnect_by_data(control_->GetBrowserHandler()->web_view(), &inbox);

  EXPECT_EQ(seen, std::vector<std::string>{"\"abc\""});
  // Each answer is the reply to its own call; in which order the two arrive is the engine's affair.
  auto replies = inbox.replies;
  std::sort(replies.begin(), replies.end(), [](const auto& a, const auto& b) { return a.call_id < b.call_id; });
  EXPECT_EQ(replies[0], (bridge::ExecuteJsCallback{5, false, R"({ "message": "Success." })"}));
  // An unknown function is still answered, with the error flag set and a fixed JSON message.
  EXPECT_EQ(replies[1], (bridge::ExecuteJsCallback{6, true, R"({"message":"Function does not exist."})"}));
}

// QuitWhenBrowsersClosed(0) is expected to make the UI loop below return 0 once the last browser
// has gone, so Run returning 0 shows that closing the window closed the browser.
TEST_F(CefNativeControlTest, ClosingTheWindowClosesItsBrowser) {
  Open();
  ASSERT_TRUE(control_->HasBrowser());
  EXPECT_EQ(CefManager::GetInstance()->live_browsers(), 1);
  CefManager::GetInstance()->QuitWhenBrowsersClosed(0);
  window_->Close();
  base::MessageLoop loop(base::MessageLoopKind::kUI);
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(CefManager::GetInstance()->live_browsers(), 0);
}

}  // namespace
}  // namespace components
