#include "main_thread.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "base/message_loop.h"
#include "base/thread_registry.h"

namespace {

// The UI thread with a plain window in the start window's place, recording what it saw.
class StandInMainThread : public MainThread {
 public:
  explicit StandInMainThread(bool window_comes_up) : MainThread(std::string()), window_comes_up_(window_comes_up) {}
  ~StandInMainThread() override {
    if (window_) gtk_widget_destroy(window_);
  }

  std::vector<std::string> events;
  bool visible_when_loop_ran = false;

 protected:
  bool OpenStartWindow() override {
    // Tasks for the UI thread are already accepted while the first window is made.
    events.push_back(base::PostTask(base::kThreadUI, [this] {
      visible_when_loop_ran = window_ && gtk_widget_get_visible(window_);
      events.push_back("loop ran");
      base::PostQuitMessage(0);
    }) ? "open: UI thread registered" : "open: no UI thread");
    if (!window_comes_up_) return false;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 200);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_widget_show(window_);
    return true;
  }
  void Cleanup() override {
    events.push_back("end hook");
    MainThread::Cleanup();
  }

 private:
  bool window_comes_up_;
  GtkWidget* window_ = nullptr;
};

TEST(MainThreadTest, StartHookOpensTheWindowBeforeTheLoopAndTheEndHookUnregisters) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  StandInMainThread thread(true);
  EXPECT_EQ(thread.RunOnCurrentThreadWithLoop(base::MessageLoopKind::kUI), 0);
  EXPECT_EQ(thread.events, (std::vector<std::string>{"open: UI thread registered", "loop ran", "end hook"}));
  EXPECT_TRUE(thread.visible_when_loop_ran);
  EXPECT_FALSE(base::PostTask(base::kThreadUI, [] {}));
}

TEST(MainThreadTest, WithoutAStartWindowTheLoopEndsAtOnce) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  StandInMainThread thread(false);
  // Nothing would ever end a loop with no window; it must end by itself.
  EXPECT_EQ(thread.RunOnCurrentThreadWithLoop(base::MessageLoopKind::kUI), 0);
  EXPECT_EQ(thread.events.back(), "end hook");
}

}  // namespace
