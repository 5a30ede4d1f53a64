/*
 * Runs real kit windows on a display under a window manager and checks what a user would see. That
 * covers creation and centring, a skin that fails to load, the close handshake, posted messages
 * with payloads, the maximise, restore and close buttons, caption dragging and border sizing,
 * owned windows and height by percent. Each test writes its layout into a ScopedTheme through
 * Open, hands the RecordingWindow to the kit, and reads what the window heard from a Seen on the
 * test's stack. Mapping, placement and deletion happen on later turns of the main loop, so results
 * are awaited with RunLoopUntil. CloseAndWait waits until the weak flag expires, so the window
 * never writes to Seen after the test returns.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "kit_input.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/button.h"

namespace {

using kit_test::ScopedTheme;
using kit_test::XdoTool;
using test_support::RunLoopUntil;
using ui::Rect;
using namespace std::chrono_literals;

// What a window saw; it outlives the window, which the kit deletes.
struct Seen {
  // Every message the window handled, in arrival order.
  std::vector<ui::MessageId> messages;
  std::vector<std::string> payloads;
  // The wparam of each OnClose call, in order.
  std::vector<ui::WParam> close_codes;
  bool init_window = false;
  // What OnClose reports as handled. true keeps the window open and false lets the close go on.
  bool handle_close = false;
  bool Has(ui::MessageId msg) const { return std::find(messages.begin(), messages.end(), msg) != messages.end(); }
};

class RecordingWindow : public kit_test::TestWindow {
 public:
  RecordingWindow(std::string file, Seen& seen) : TestWindow("test", std::move(file)), seen_(seen) {}

  // Records each message before passing it on. WM_USER + 100 carries a posted std::string, which
  // is read back through lparam.
  ui::LResult HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override {
    seen_.messages.push_back(msg);
    if (msg == ui::WM_USER + 100) seen_.payloads.push_back(*ui::PostedPayload<std::string>(lparam));
    return TestWindow::HandleMessage(msg, wparam, lparam, handled);
  }
  void InitWindow() override { seen_.init_window = true; }
  ui::LResult OnClose(ui::MessageId, ui::WParam wparam, ui::LParam, bool& handled) override {
    seen_.close_codes.push_back(wparam);
    handled = seen_.handle_close;
    return 0;
  }

 private:
  // A reference into the test's Seen, so the window must be gone before that Seen is.
  Seen& seen_;
};

void ClickAt(int x, int y) { kit_test::ClickOnScreen({x, y}); }

class WindowDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  // Creates a window for `layout`, shown; the object belongs to the kit.
  RecordingWindow* Open(const std::string& layout, Seen& seen, ui::Window* owner = nullptr,
                        native::WindowStyle style = native::WS_VISIBLE) {
    // Gives each window in a test its own file, so one layout never overwrites another.
    std::string file = "display" + std::to_string(++counter_) + ".xml";
    theme_.Write("test/" + file, layout);
    auto* window = new RecordingWindow(file, seen);
    // On failure the test does not delete the object, because the failed-skin test shows the kit
    // disposes of it.
    if (!window->Create(owner, "Test", style, 0)) return nullptr;
    return window;
  }

  // Closes the window and waits until the kit has deleted it: its record must outlive it.
  static void CloseAndWait(ui::Window* window) {
    // The flag is taken before Close, because the window may be deleted after that.
    auto alive = window->GetWeakFlag();
    window->Close(1);
    ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
  }

  static bool Mapped(ui::Window* window) {
    GtkWidget* widget = window->GetNativeWindow()->gtk_window();
    // A window counts as shown only once GTK has mapped it and it is active.
    return gtk_widget_get_mapped(widget) && window->GetNativeWindow()->IsActive();
  }

  ScopedTheme theme_;
  int counter_ = 0;
};

constexpr const char* kPlain = R"(<Window size="300,200"><Box bkcolor="white"/></Window>)";

TEST_F(WindowDisplayTest, CreatesBuildsCentresAndShows) {
  Seen seen;
  RecordingWindow* window = Open(kPlain, seen, nullptr, 0);
  ASSERT_TRUE(window);
  EXPECT_TRUE(seen.init_window);
  EXPECT_FALSE(window->IsWindowVisible());
  window->CenterWindow();
  window->ShowWindow(true, true);
  // 300 x 200 content and the default 14-pixel shadow, centred on the screen.
  const Rect work = kit_test::ScreenWorkArea();
  // 328 x 228 is 300 x 200 plus 14 on each side, centred within the work area with integer
  // halving.
  const Rect centred =
      Rect::FromXYWH(work.left + (work.Width() - 328) / 2, work.top + (work.Height() - 228) / 2, 328, 228);
  int x = 0, y = 0;
  // The window manager places the window after mapping it; the window hears of it after that.
  EXPECT_TRUE(RunLoopUntil([&] {
    gdk_window_get_root_origin(gtk_widget_get_window(window->GetNativeWindow()->gtk_window()), &x, &y);
    return Mapped(window) && x == centred.left && y == centred.top && window->GetWindowRect() == centred &&
           seen.Has(ui::WM_MOVE) && seen.Has(ui::WM_ACTIVATE);
  }));
  EXPECT_EQ(window->GetWindowRect(), centred);
  EXPECT_EQ(x, centred.left);
  EXPECT_EQ(y, centred.top);
  EXPECT_TRUE(seen.Has(ui::WM_MOVE));
  EXPECT_TRUE(seen.Has(ui::WM_ACTIVATE));
  CloseAndWait(window);
}

TEST_F(WindowDisplayTest, ASkinThatCannotLoadShowsTheMessageBoxAndMakesNoWindow) {
  kit_test::MessageBoxAnswerer answerer;
  Seen seen;
  auto* window = new RecordingWindow("missing.xml", seen);
  // Create fails and nothing here deletes the object, so its weak flag shows when the kit does.
  auto alive = window->GetWeakFlag();
  EXPECT_FALSE(window->Create(nullptr, "Test", native::WS_VISIBLE, 0));
  EXPECT_EQ(answerer.last(), "Skin error: Failed to load xml file test/missing.xml");
  EXPECT_FALSE(seen.init_window);
  // The object goes with its native window, on a later turn.
  EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));

  answerer.clear();
  // A file that exists but that the skin rejects gives the same message as a missing file.
  theme_.Write("test/broken.xml", "<Window><Box attr='x'/></Window>");
  window = new RecordingWindow("broken.xml", seen);
  EXPECT_FALSE(window->Create(nullptr, "Test", native::WS_VISIBLE, 0));
  EXPECT_EQ(answerer.last(), "Skin error: Failed to load xml file test/broken.xml");
}

TEST_F(WindowDisplayTest, CloseAsksTheWindowWhichMayKeepItself) {
  Seen seen;
  RecordingWindow* window = Open(kPlain, seen);
  ASSERT_TRUE(window);
  auto alive = window->GetWeakFlag();
  ui::WindowHandle handle = window->GetHWND();
  seen.handle_close = true;
  // The close is posted with code 7, so OnClose has not run yet when the next line checks.
  window->Close(7);
  EXPECT_TRUE(seen.close_codes.empty());  // posted, not sent
  ASSERT_TRUE(RunLoopUntil([&] { return !seen.close_codes.empty(); }));
  EXPECT_EQ(seen.close_codes.back(), 7u);
  // A message posted now arrives after anything the kept close could have set going.
  ASSERT_TRUE(ui::PostMessage(handle, ui::WM_USER + 102, 0, 0));
  ASSERT_TRUE(RunLoopUntil([&] { return seen.Has(ui::WM_USER + 102); }));
  // OnClose claimed the close, so the native window is still there.
  EXPECT_TRUE(handle.IsWindow());
  seen.handle_close = false;
  // This time OnClose lets the close through: the object goes, the handle stops naming a window,
  // and WM_DESTROY was seen.
  window->Close(1);
  ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
  EXPECT_FALSE(handle.IsWindow());
  EXPECT_TRUE(seen.Has(ui::WM_DESTROY));
}

TEST_F(WindowDisplayTest, PostedMessagesReachHandleMessageWithTheirPayload) {
  Seen seen;
  RecordingWindow* window = Open(kPlain, seen);
  ASSERT_TRUE(window);
  ui::WindowHandle handle = window->GetHWND();
  ASSERT_TRUE(ui::PostMessage(handle, ui::WM_USER + 101, 0, 0));
  // The payload is moved into the message and read back in HandleMessage.
  ASSERT_TRUE(ui::PostMessage(handle, ui::WM_USER + 100, 0, std::make_unique<std::string>("http://game/?m=game")));
  ASSERT_TRUE(RunLoopUntil([&] { return !seen.payloads.empty(); }));
  EXPECT_EQ(seen.payloads, (std::vector<std::string>{"http://game/?m=game"}));
  auto first = std::find(seen.messages.begin(), seen.messages.end(), ui::WM_USER + 101);
  auto second = std::find(seen.messages.begin(), seen.messages.end(), ui::WM_USER + 100);
  // Posted messages arrive in the order they were posted.
  EXPECT_LT(first, second);
  CloseAndWait(window);
}

TEST_F(WindowDisplayTest, ReservedButtonsMaximiseRestoreAndClose) {
  Seen seen;
  RecordingWindow* window = Open(R"(<Window size="400,300" shadowattached="false">
      <HBox bkcolor="white" height="40" valign="top">
        <Control/><Button name="maxbtn" width="40" height="40" bkcolor="red"/>
        <Button name="restorebtn" width="40" height="40" bkcolor="green" visible="false"/>
        <Button name="closebtn" width="40" height="40" bkcolor="blue"/></HBox></Window>)",
                                 seen);
  ASSERT_TRUE(window);
  auto alive = window->GetWeakFlag();
  // The window spans 100..500. In the 40-pixel strip, the filler takes 0..320, maxbtn 320..360 and
  // closebtn 360..400.
  window->SetPos(Rect::FromXYWH(100, 100, 400, 300), ui::SWP_NOZORDER);
  ASSERT_TRUE(RunLoopUntil([&] { return Mapped(window) && window->GetWindowRect().TopLeft() == ui::Point{100, 100}; }));
  ClickAt(100 + 340, 100 + 20);  // maxbtn, before closebtn at the right end
  ASSERT_TRUE(RunLoopUntil([&] { return window->IsMaximized(); }));
  EXPECT_FALSE(window->FindControl("maxbtn")->IsVisible());
  EXPECT_TRUE(window->FindControl("restorebtn")->IsVisible());
  const Rect work = kit_test::ScreenWorkArea();
  // The state changes before the window manager has given the window the whole work area.
  ASSERT_TRUE(RunLoopUntil([&] { return window->GetWindowRect() == work; })) << window->GetWindowRect().Width();
  ClickAt(work.right - 60, work.top + 20);  // restorebtn, where maxbtn was, at the maximised window's edge
  ASSERT_TRUE(RunLoopUntil([&] { return !window->IsMaximized(); }));
  EXPECT_TRUE(window->FindControl("maxbtn")->IsVisible());
  ASSERT_TRUE(RunLoopUntil([&] { return window->GetWindowRect() == Rect::FromXYWH(100, 100, 400, 300); }));
  Rect rect = window->GetWindowRect();
  // The right-most 40 pixels hold closebtn, whose close code is 1.
  ClickAt(rect.right - 20, rect.top + 20);
  EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
  EXPECT_EQ(seen.close_codes, (std::vector<ui::WParam>{1}));

}

TEST_F(WindowDisplayTest, CaptionDragsAndSizeBoxResizesThroughTheWindowManager) {
  Seen seen;
  RecordingWindow* window = Open(R"(<Window size="400,300" shadowattached="false" caption="0,0,0,40" sizebox="6,6,6,6"
                                       mininfo="200,150">
      <VBox bkcolor="white"><Button name="in_band" width="40" height="40" bkcolor="red"/></VBox></Window>)",
                                 seen);
  ASSERT_TRUE(window);
  window->SetPos(Rect::FromXYWH(100, 100, 400, 300), ui::SWP_NOZORDER);
  ASSERT_TRUE(RunLoopUntil([&] { return Mapped(window) && window->GetWindowRect().TopLeft() == ui::Point{100, 100}; }));
  // A press in the band on no button moves the window with the mouse.
  XdoTool({"mousemove", "300", "120", "sleep", "0.2", "mousedown", "1", "sleep", "0.3", "mousemove", "350", "170",
           "sleep", "0.3", "mousemove", "400", "220", "sleep", "0.3", "mouseup", "1"});
  // The press at 300,120 is at 200,20 inside the window, within the 40-pixel band. The mouse moved
  // 100 each way, so the corner goes from 100,100 to 200,200.
  ASSERT_TRUE(RunLoopUntil([&] { return window->GetWindowRect().TopLeft() == (ui::Point{200, 200}); }))
      << window->GetWindowRect().left << "," << window->GetWindowRect().top;
  // On the button in the band it is a click, not a drag.
  int clicks = 0;
  window->FindControl("in_band")->AttachClick([&](const ui::EventArgs&) {
    ++clicks;
    return true;
  });
  // The window now starts at 200,200, so 220,220 lands on in_band in its top-left corner.
  ClickAt(220, 220);
  EXPECT_TRUE(RunLoopUntil([&] { return clicks == 1; }));
  EXPECT_EQ(window->GetWindowRect().TopLeft(), (ui::Point{200, 200}));
  // The right border sizes the window; the bottom-right corner, not below the minimum.
  XdoTool({"mousemove", "597", "350", "sleep", "0.2", "mousedown", "1", "sleep", "0.3", "mousemove", "650", "350",
           "sleep", "0.3", "mousemove", "697", "350", "sleep", "0.3", "mouseup", "1"});
  // The right edge is at 600 with a 6-pixel border, so 597 is on it. Dragging 100 to the right
  // widens the window from 400 to 500.
  ASSERT_TRUE(RunLoopUntil([&] { return window->GetWindowRect().Width() == 500; }))
      << window->GetWindowRect().Width();
  XdoTool({"mousemove", "697", "497", "sleep", "0.2", "mousedown", "1", "sleep", "0.3", "mousemove", "500", "400",
           "sleep", "0.3", "mousemove", "250", "250", "sleep", "0.3", "mouseup", "1"});
  // The corner is now at 700,500. Dragging to 250,250 asks for about 50 x 50, which mininfo raises
  // to 200 x 150.
  ASSERT_TRUE(RunLoopUntil([&] { return window->GetWindowRect().GetSize() == (ui::Size{200, 150}); }))
      << window->GetWindowRect().Width() << "x" << window->GetWindowRect().Height();
  CloseAndWait(window);
  // Openbox is left ignoring the next program's state requests after drags made with XTest until it
  // sees another click; one on the empty desktop leaves it as a user would.
  XdoTool({"mousemove", "1", "1", "click", "1"});
}

TEST_F(WindowDisplayTest, OwnedWindowsStayWithTheirOwner) {
  Seen owner_seen;
  Seen owned_seen;
  RecordingWindow* owner = Open(kPlain, owner_seen);
  ASSERT_TRUE(owner);
  RecordingWindow* owned = Open(kPlain, owned_seen, owner);
  ASSERT_TRUE(owned);
  auto owned_alive = owned->GetWeakFlag();
  EXPECT_EQ(owned->GetOwner(), owner);
  // Centred on its owner.
  owner->SetPos(Rect::FromXYWH(100, 100, 600, 400), ui::SWP_NOZORDER);
  owned->CenterWindow();
  // The owner is 600 x 400 at 100,100 and the owned window 328 x 228, so 100 + (600 - 328) / 2 =
  // 236 and 100 + (400 - 228) / 2 = 186.
  EXPECT_EQ(owned->GetWindowRect(), Rect::FromXYWH(236, 186, 328, 228));
  CloseAndWait(owner);
  // Closing the owner takes the owned window with it.
  EXPECT_TRUE(RunLoopUntil([&] { return owned_alive.expired(); }));
}

TEST_F(WindowDisplayTest, HeightPercentTakesTheWorkAreaWithinTheLimits) {
  Seen seen;
  RecordingWindow* window =
      Open(R"(<Window size="300,200" maxinfo="0,700" heightpercent="0.8"><Box/></Window>)", seen, nullptr, 0);
  ASSERT_TRUE(window);
  // 80 % of the work area's height, held to 700, then the shadow.
  const int height = std::min(kit_test::ScreenWorkArea().Height() * 8 / 10, 700);
  // The width is 300 plus 28 of shadow, and the height from maxinfo and the percentage gets the
  // same 28.
  EXPECT_EQ(window->GetWindowRect().GetSize(), (ui::Size{328, height + 28}));
  CloseAndWait(window);
}

}  // namespace
