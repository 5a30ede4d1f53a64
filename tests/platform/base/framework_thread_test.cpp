#include "base/framework_thread.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

class RecordingThread : public FrameworkThread {
 public:
  RecordingThread() : FrameworkThread("MainThread") {}
  std::string log;

 protected:
  void Init() override {
    log += "init;";
    // Quitting from the start hook still lets the loop start, then ends it.
    PostQuitMessage(3);
  }
  void Cleanup() override { log += MessageLoop::Current() ? "cleanup-with-loop;" : "cleanup;"; }
};

TEST(FrameworkThread, RunsStartHookLoopAndEndHookInOrder) {
  RecordingThread thread;
  EXPECT_EQ(thread.name(), "MainThread");
  EXPECT_EQ(thread.RunOnCurrentThreadWithLoop(MessageLoopKind::kUI), 3);
  EXPECT_EQ(thread.log, "init;cleanup-with-loop;");
  EXPECT_EQ(MessageLoop::Current(), nullptr);
}

TEST(MessageLoop, QuitWithoutALoopDoesNothing) {
  PostQuitMessage(1);  // must not crash or leak into a later loop
  MessageLoop loop(MessageLoopKind::kDefault);
  PostQuitMessage(9);
  EXPECT_EQ(loop.Run(), 9);
}

}  // namespace
}  // namespace base
