#include "base/thread_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/framework_thread.h"

namespace base {
namespace {

using namespace std::chrono_literals;

// Runs `body` as the Init of a registered thread with a loop, and returns once the loop has quit.
class TestThread : public FrameworkThread {
 public:
  explicit TestThread(std::function<void()> body) : FrameworkThread("test"), body_(std::move(body)) {}
  int Run() { return RunOnCurrentThreadWithLoop(MessageLoopKind::kDefault); }

 protected:
  void Init() override {
    ASSERT_TRUE(RegisterThread(kThreadUI));
    body_();
  }
  void Cleanup() override { UnregisterThread(); }

 private:
  std::function<void()> body_;
};

TEST(ThreadRegistry, PostingToAnUnregisteredIdentifierFailsAndDestroysTheTask) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  EXPECT_FALSE(PostTask(42, [token = std::move(token)] {}));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(PostDelayedTask(42, [] {}, 1ms));
}

TEST(ThreadRegistry, TasksRunLaterInPostedOrderIncludingFromOtherThreads) {
  std::vector<int> order;
  std::vector<int> foreign;
  TestThread thread([&] {
    for (int i = 0; i < 5; ++i) PostTask(kThreadUI, [&order, i] { order.push_back(i); });
    EXPECT_TRUE(order.empty()) << "a posted task must not run inside the post";
    std::thread poster([&] {
      for (int i = 0; i < 200; ++i) PostTask(kThreadUI, [&foreign, i] { foreign.push_back(i); });
      PostTask(kThreadUI, [] { PostQuitMessage(7); });
    });
    poster.join();
  });
  EXPECT_EQ(thread.Run(), 7);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  ASSERT_EQ(foreign.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(foreign[i], i);
}

TEST(ThreadRegistry, ADelayedTaskNeverRunsEarly) {
  auto posted = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration waited{};
  TestThread thread([&] {
    posted = std::chrono::steady_clock::now();
    PostDelayedTask(
        kThreadUI,
        [&] {
          waited = std::chrono::steady_clock::now() - posted;
          PostQuitMessage(0);
        },
        30ms);
  });
  thread.Run();
  EXPECT_GE(waited, 30ms);
}

TEST(ThreadRegistry, AnIdentifierHeldByAnotherThreadIsRefused) {
  std::atomic<bool> other_result{true};
  TestThread thread([&] {
    std::thread other([&] { other_result = RegisterThread(kThreadUI); });
    other.join();
    PostQuitMessage(0);
  });
  thread.Run();
  EXPECT_FALSE(other_result);
  EXPECT_FALSE(PostTask(kThreadUI, [] {})) << "unregistered after the thread's cleanup";
}

}  // namespace
}  // namespace base
