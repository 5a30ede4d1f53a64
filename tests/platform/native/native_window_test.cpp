/*
 * Drives real GTK windows through NativeWindow and checks the messages (WM_MOVE, WM_SIZE,
 * WM_ACTIVATE, WM_CLOSE, WM_DESTROY and posted WM_USER ids) that reach its delegate. Recorder is
 * that delegate: it logs each message, counts paints, notes destruction and can destroy its window
 * on close. Placement, sizing, activation and posted messages arrive on later main-loop turns, so
 * tests spin the loop with RunLoopUntil until GTK and the window manager have caught up. The suite
 * needs a display and initialises GTK and the UI thread once, before any window is built.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "kit_test_support.h"
#include "native/message_box.h"
#include "native/native_window.h"
#include "support/main_loop.h"

namespace {

using native::LParam;
using native::MessageId;
using native::NativeWindow;
using native::Rect;
using native::WParam;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

// One delivered message as the delegate saw it.
struct Message {
  MessageId msg;
  WParam wparam;
  LParam lparam;
};

// Records what the native window reports.
class Recorder : public native::NativeWindowDelegate {
 public:
  // Logs the message first. For WM_CLOSE it destroys the window only when close_destroys is set
  // and Make has filled in window. It answers 0 to every message.
  native::LResult OnWindowMessage(MessageId msg, WParam wparam, LParam lparam) override {
    messages.push_back({msg, wparam, lparam});
    if (msg == native::WM_CLOSE && close_destroys && window) window->Destroy();
    return 0;
  }
  void OnNativePaint(cairo_t*, const Rect&) override { ++paints; }
  // Every point is reported as client area.
  native::HitTest OnNativeHitTest(native::Point) override { return native::HitTest::kClient; }
  void OnNativeMouse(const native::MouseEvent&) override {}
  bool OnNativeKey(const native::KeyEvent&) override { return false; }
  std::string OnNativeTooltip(native::Point) override { return {}; }
  void OnNativeClientSize(native::Size) override {}
  void OnNativeDestroyed() override { destroyed = true; }

  // Matches on id and wparam only; lparam is not compared.
  bool Saw(MessageId msg, WParam wparam) const {
    for (const Message& m : messages) {
      if (m.msg == msg && m.wparam == wparam) return true;
    }
    return false;
  }
  std::vector<MessageId> Ids() const {
    std::vector<MessageId> ids;
    for (const Message& m : messages) ids.push_back(m.msg);
    return ids;
  }

  // Filled in by NativeWindowTest::Make; not owned.
  NativeWindow* window = nullptr;
  std::vector<Message> messages;
  int paints = 0;
  bool destroyed = false;
  bool close_destroys = false;
};

class NativeWindowTest : public testing::Test {
 protected:
  // Runs once for the whole suite: GTK must be initialised and the thread registered as the UI
  // thread before any NativeWindow is built.
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  // Links the recorder to its window so a WM_CLOSE can destroy it. The caller keeps the window and
  // must keep the recorder alive at least as long.
  std::unique_ptr<NativeWindow> Make(Recorder& recorder, native::CreateParams params = {}) {
    auto window = std::make_unique<NativeWindow>(recorder, params);
    recorder.window = window.get();
    return window;
  }
};

TEST_F(NativeWindowTest, PlacesAndSizesTheOuterRectangleAndReportsIt) {
  Recorder recorder;
  native::CreateParams params;
  params.rect = Rect::FromXYWH(100, 120, 300, 200);
  auto window = Make(recorder, params);
  window->Show(true);
  // The first paint is taken as the sign that the window is on screen.
  ASSERT_TRUE(RunLoopUntil([&] { return recorder.paints > 0; }));
  int x = 0, y = 0;
  // The window manager may place the window after its first paint, and the window hears of its place
  // only from the configure event that follows.
  EXPECT_TRUE(RunLoopUntil([&] {
    // The root origin is the top-left of the window manager's frame, which is what the outer
    // rectangle names.
    gdk_window_get_root_origin(gtk_widget_get_window(window->gtk_window()), &x, &y);
    return x == 100 && y == 120 && window->GetWindowRect() == Rect::FromXYWH(100, 120, 300, 200);
  }));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 120);
  EXPECT_EQ(window->GetWindowRect(), Rect::FromXYWH(100, 120, 300, 200));
  EXPECT_EQ(gtk_widget_get_allocated_width(window->gtk_window()), 300);

  // Cleared so that only the messages caused by this move are checked.
  recorder.messages.clear();
  window->SetPos(Rect::FromXYWH(50, 60, 320, 240), native::SWP_NOZORDER, native::HWND_TOP);
  // The move and size come at once, as the windows expect them.
  EXPECT_TRUE(recorder.Saw(native::WM_MOVE, 0));
  EXPECT_TRUE(recorder.Saw(native::WM_SIZE, native::SIZE_RESTORED));
  // GTK's allocation follows only on a later loop turn.
  ASSERT_TRUE(RunLoopUntil([&] { return gtk_widget_get_allocated_width(window->gtk_window()) == 320; }));
  gdk_window_get_root_origin(gtk_widget_get_window(window->gtk_window()), &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
}

TEST_F(NativeWindowTest, MaximiseMinimiseAndRestoreReportSizeTypes) {
  Recorder recorder;
  native::CreateParams params;
  params.rect = Rect::FromXYWH(100, 100, 300, 200);
  auto window = Make(recorder, params);
  window->Show(true);
  ASSERT_TRUE(RunLoopUntil([&] { return recorder.paints > 0; }));
  // Finds the latest WM_SIZE by searching from the end. The pointer points into messages and must
  // be read before more messages are appended.
  auto last_size = [&]() -> const Message* {
    for (auto it = recorder.messages.rbegin(); it != recorder.messages.rend(); ++it) {
      if (it->msg == native::WM_SIZE) return &*it;
    }
    return nullptr;
  };
  recorder.messages.clear();
  window->Maximize();
  // The low word of lparam holds the width. Anything above 1000 is taken as the maximised size,
  // well past the 300 asked for.
  ASSERT_TRUE(RunLoopUntil([&] { return last_size() && native::LowWord(last_size()->lparam) > 1000; }));
  EXPECT_TRUE(window->IsMaximized());
  // On the way to maximised the window is never told it was restored.
  EXPECT_FALSE(recorder.Saw(native::WM_SIZE, native::SIZE_RESTORED));
  EXPECT_EQ(last_size()->wparam, native::SIZE_MAXIMIZED);
  window->Restore();
  // last_size() cannot be null here, since the wait above already found a WM_SIZE.
  EXPECT_TRUE(RunLoopUntil([&] {
    return last_size()->wparam == native::SIZE_RESTORED && native::LowWord(last_size()->lparam) == 300;
  }));
  window->Minimize();
  ASSERT_TRUE(RunLoopUntil([&] { return recorder.Saw(native::WM_SIZE, native::SIZE_MINIMIZED); }));
}

TEST_F(NativeWindowTest, ActivationAndTheWindowManagersCloseBecomeMessages) {
  Recorder first_recorder;
  Recorder second_recorder;
  native::CreateParams params;
  params.rect = Rect::FromXYWH(100, 100, 200, 200);
  auto first = Make(first_recorder, params);
  params.rect = Rect::FromXYWH(400, 100, 200, 200);
  auto second = Make(second_recorder, params);
  first->Show(true);
  // The first window must be active before the second is shown, so the deactivation seen next
  // comes from the second taking over.
  ASSERT_TRUE(RunLoopUntil([&] { return first_recorder.Saw(native::WM_ACTIVATE, native::WA_ACTIVE); }));
  second->Show(true);
  EXPECT_TRUE(RunLoopUntil([&] {
    return first_recorder.Saw(native::WM_ACTIVATE, native::WA_INACTIVE) &&
           second_recorder.Saw(native::WM_ACTIVATE, native::WA_ACTIVE);
  }));

  // Alt+F4 and the taskbar ask through delete-event: WM_CLOSE, and nothing is destroyed unasked.
  gtk_window_close(GTK_WINDOW(first->gtk_window()));
  // close_destroys is still false, so the recorder only logs the WM_CLOSE and the window stays.
  ASSERT_TRUE(RunLoopUntil([&] { return first_recorder.Saw(native::WM_CLOSE, 0); }));
  EXPECT_TRUE(first->IsAlive());
  first_recorder.close_destroys = true;
  // The same request again, now answered by Destroy inside the handler.
  gtk_window_close(GTK_WINDOW(first->gtk_window()));
  ASSERT_TRUE(RunLoopUntil([&] { return first_recorder.destroyed; }));
  std::vector<MessageId> ids = first_recorder.Ids();
  // WM_DESTROY is the last message the delegate hears.
  EXPECT_EQ(ids.back(), native::WM_DESTROY);
  // The handle outlives the window but no longer names one.
  EXPECT_FALSE(first->handle().IsWindow());
}

TEST_F(NativeWindowTest, OwnedWindowsGoWithTheirOwner) {
  Recorder owner_recorder;
  Recorder owned_recorder;
  auto owner = Make(owner_recorder);
  native::CreateParams params;
  // Giving an owner makes the GTK window transient for the owner's window.
  params.owner = owner->handle();
  auto owned = Make(owned_recorder, params);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(owned->gtk_window())), GTK_WINDOW(owner->gtk_window()));
  // No loop turn is run: destroying the owner destroys the owned window at once.
  owner->Destroy();
  EXPECT_TRUE(owner_recorder.destroyed);
  EXPECT_TRUE(owned_recorder.destroyed);
  EXPECT_FALSE(owned->IsAlive());
}

// Counts its own destruction through counter, which must outlive every Payload.
struct Payload {
  Payload(int* freed_count, std::string payload_text) : counter(freed_count), text(std::move(payload_text)) {}
  ~Payload() { ++*counter; }
  int* counter;
  std::string text;
};

// Records posted messages and what their payloads said while they were delivered.
class PayloadRecorder : public Recorder {
 public:
  native::LResult OnWindowMessage(MessageId msg, WParam wparam, LParam lparam) override {
    if (msg >= native::WM_USER) {
      // Values above 100 are taken as payload handles and read through PostedPayload. The small
      // values 7 and 8 that the test posts are plain numbers.
      texts.push_back(lparam > 100 ? native::PostedPayload<Payload>(lparam)->text : std::to_string(lparam));
    }
    return Recorder::OnWindowMessage(msg, wparam, lparam);
  }
  std::vector<std::string> texts;
};

TEST_F(NativeWindowTest, PostedMessagesArriveLaterInOrderAndPayloadsAreAlwaysFreed) {
  PayloadRecorder recorder;
  auto window = Make(recorder);
  int freed = 0;
  native::WindowHandle handle = window->handle();
  // Three posts in a row, a plain value, a payload handed over as a unique_ptr and another plain
  // value, to show that delivery keeps posting order.
  ASSERT_TRUE(native::PostMessage(handle, native::WM_USER + 1, 0, 7));
  ASSERT_TRUE(native::PostMessage(handle, native::WM_USER + 100, 0, std::make_unique<Payload>(&freed, "address")));
  ASSERT_TRUE(native::PostMessage(handle, native::WM_USER + 2, 0, 8));
  EXPECT_TRUE(recorder.texts.empty());  // never delivered inside the post
  ASSERT_TRUE(RunLoopUntil([&] { return recorder.texts.size() == 3; }));
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"7", "address", "8"}));
  // The payload is freed exactly once, after its delivery.
  EXPECT_EQ(freed, 1);

  // Posted to a window that is gone by delivery: dropped, payload freed.
  ASSERT_TRUE(native::PostMessage(handle, native::WM_USER + 100, 0, std::make_unique<Payload>(&freed, "late")));
  // The window is destroyed before the loop runs, so this post finds no window to deliver to.
  window.reset();
  EXPECT_TRUE(RunLoopUntil([&] { return freed == 2; }));
  EXPECT_EQ(freed, 2);
  // Posted to a handle that names nothing: refused, payload freed at once.
  EXPECT_FALSE(native::PostMessage(handle, native::WM_USER + 100, 0, std::make_unique<Payload>(&freed, "none")));
  EXPECT_EQ(freed, 3);
  // Neither late post reached the delegate.
  EXPECT_EQ(recorder.texts.size(), 3u);
}

TEST_F(NativeWindowTest, NativeChildrenFollowTheirRectangleAndAZeroOneHidesThem) {
  Recorder recorder;
  native::CreateParams params;
  params.rect = Rect::FromXYWH(100, 100, 400, 300);
  auto window = Make(recorder, params);
  window->Show(true);
  GtkWidget* child = gtk_drawing_area_new();
  window->AddChildWidget(child);
  // Rect is left, top, right, bottom: 10,20 to 110,70 gives a 100 by 50 allocation.
  window->MoveChildWidget(child, Rect{10, 20, 110, 70});
  ASSERT_TRUE(RunLoopUntil([&] {
    GtkAllocation allocation;
    gtk_widget_get_allocation(child, &allocation);
    return allocation.x == 10 && allocation.y == 20 && allocation.width == 100 && allocation.height == 50;
  }));
  EXPECT_TRUE(gtk_widget_get_visible(child));
  // An empty rectangle hides the child at once, with no loop turn needed.
  window->MoveChildWidget(child, Rect{});
  EXPECT_FALSE(gtk_widget_get_visible(child));
  // The extra reference keeps the child alive after it leaves its container, so its parent can
  // still be checked. The unref below releases it.
  g_object_ref(child);
  window->RemoveChildWidget(child);
  EXPECT_EQ(gtk_widget_get_parent(child), nullptr);
  g_object_unref(child);
}

TEST_F(NativeWindowTest, MessageBoxShowsPlainTextUntilAnswered) {
  kit_test::MessageBoxAnswerer answerer;
  // The answerer takes the box in place of a user. last() joins caption and text, and the markup
  // comes back exactly as written.
  native::ShowMessageBox("Failed <b>&</b>", "Skin error", native::MessageBoxIcon::kError);
  EXPECT_EQ(answerer.last(), "Skin error: Failed <b>&</b>");
}

}  // namespace
