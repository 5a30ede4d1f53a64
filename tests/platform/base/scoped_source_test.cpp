/*
 * Checks ScopedSource, an owning handle for a GLib source that runs a Task. Resetting or
 * destroying the handle removes the source and frees the task along with what it captured.
 * One-time, repeating, readable-descriptor and counted sources are each driven on a private
 * GMainContext by explicit iterations. The file ends with how Task treats empty callables.
 */
#include "base/scoped_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "base/own_dispatches.h"

namespace base {
namespace {

// A context of the test's own, turned by hand, so nothing else in the process dispatches here.
class ScopedSourceTest : public testing::Test {
 protected:
  // The reference taken by g_main_context_new in the member initialiser is given back here.
  ~ScopedSourceTest() override { g_main_context_unref(context_); }
  void RunPending() {
    // With may_block FALSE, each iteration returns whether anything was dispatched, so the loop
    // stops once nothing is ready.
    while (g_main_context_iteration(context_, FALSE)) {
    }
  }
  ScopedSource Idle(Task task, SourceOptions options = {}) {
    return ScopedSource::Idle(std::move(task), options, context_);
  }

  GMainContext* context_ = g_main_context_new();
};

TEST_F(ScopedSourceTest, ATaskOwnsWhatItCarriesAndAResetSourceDropsItUnrun) {
  auto payload = std::make_unique<int>(7);
  int ran_with = 0;
  // The capture is move-only, so Task must accept callables that cannot be copied.
  ScopedSource ran = Idle([&ran_with, payload = std::move(payload)] { ran_with = *payload; });
  RunPending();
  EXPECT_EQ(ran_with, 7);
  EXPECT_FALSE(ran.IsActive());

  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  bool ran_after_reset = false;
  ScopedSource dropped = Idle([&ran_after_reset, token = std::move(token)] { ran_after_reset = true; });
  EXPECT_TRUE(dropped.IsActive());
  dropped.Reset();
  EXPECT_TRUE(watch.expired()) << "the task goes with its source at once";
  RunPending();
  EXPECT_FALSE(ran_after_reset);

  {
    // The handle dies at the end of the block, before any iteration, so its task never runs.
    ScopedSource gone_with_scope = Idle([&ran_after_reset] { ran_after_reset = true; });
  }
  RunPending();
  EXPECT_FALSE(ran_after_reset);
}

TEST_F(ScopedSourceTest, AOneTimeSourceIsDoneWhenItsTaskStartsSoTheTaskMayStartItAgain) {
  ScopedSource source;
  int runs = 0;
  bool active_inside = true;
  // Three runs take place. The first two each install a fresh source through the same handle, and
  // the third stops. Inside every run, the handle already reports inactive.
  std::function<void()> step = [&] {
    active_inside = source.IsActive();
    if (++runs < 3) source = Idle(Task(step));
  };
  source = Idle(Task(step));
  RunPending();
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(active_inside);
  EXPECT_FALSE(source.IsActive());
}

TEST_F(ScopedSourceTest, ARepeatingSourceRunsUntilItsOwnTaskResetsIt) {
  ScopedSource source;
  int runs = 0;
  // A repeating source is dispatched on every iteration. Only the reset on the fourth run lets
  // RunPending return.
  source = Idle([&] { if (++runs == 4) source.Reset(); }, {.repeat = true});
  RunPending();
  EXPECT_EQ(runs, 4);
  EXPECT_FALSE(source.IsActive());
}

TEST_F(ScopedSourceTest, AReadableSourceRunsWhileThereIsInputOrAnEndAndStopsWithItsHandle) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  int runs = 0;
  ScopedSource readable = ScopedSource::Readable(ends[0], [&] { ++runs; }, {}, context_);
  RunPending();
  EXPECT_EQ(runs, 0) << "nothing to read yet";
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  // Both single iterations dispatch because the byte stays unread. Readiness is checked afresh
  // each time, not once per write.
  g_main_context_iteration(context_, FALSE);
  g_main_context_iteration(context_, FALSE);
  EXPECT_EQ(runs, 2) << "unread input keeps it running";
  char byte;
  ASSERT_EQ(read(ends[0], &byte, 1), 1);
  // With the byte consumed, only the closed write end can wake the source now.
  close(ends[1]);
  g_main_context_iteration(context_, FALSE);
  EXPECT_EQ(runs, 3) << "the writer's end is news too";
  readable.Reset();
  RunPending();
  EXPECT_EQ(runs, 3);
  close(ends[0]);
}

TEST_F(ScopedSourceTest, OnlySourcesThatWakeTheProgramByThemselvesAreCounted) {
  // Measured as a difference from the value before, so dispatches from earlier tests do not
  // matter.
  std::uint64_t before = OwnDispatchCount();
  ScopedSource counted = Idle([] {}, {.counted = true});
  ScopedSource uncounted = Idle([] {});
  RunPending();
  EXPECT_EQ(OwnDispatchCount() - before, 1u);
}

// A Task is false when built from nothing, from an empty std::function or from a null function
// pointer. Any real callable makes it true.
TEST(Task, EmptyCallablesMakeEmptyTasks) {
  EXPECT_FALSE(Task());
  EXPECT_FALSE(Task(std::function<void()>()));
  EXPECT_FALSE(Task(static_cast<void (*)()>(nullptr)));
  EXPECT_TRUE(Task([] {}));
}

}  // namespace
}  // namespace base
