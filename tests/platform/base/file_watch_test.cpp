#include "base/file_watch.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>

#include "support/files.h"
#include "support/main_loop.h"

namespace base {
namespace {

using namespace std::chrono_literals;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;

TEST(FileWatchTest, ABurstOfChangesRunsTheTaskOnceAfterItsQuietPeriod) {
  test_support::TempFolder folder("vorl-watch");
  folder.Write("watched.xml", "<Box/>");
  folder.Write("other.xml", "<Box/>");
  int runs = 0;
  FileWatch watch(100ms, [&runs] { ++runs; });
  watch.Watch({folder.path() + "watched.xml", folder.path() + "later.xml"});
  RunLoopFor(100ms);  // the monitors settle before the first change

  for (int i = 0; i < 5; ++i) folder.Write("watched.xml", "<Box name=\"" + std::to_string(i) + "\"/>");
  ASSERT_TRUE(RunLoopUntil([&] { return runs > 0; }));
  RunLoopFor(300ms);  // longer than the quiet time: a second run would have come
  EXPECT_EQ(runs, 1);

  folder.Write("other.xml", "<Label/>");
  RunLoopFor(300ms);  // a run for it would have come by now
  EXPECT_EQ(runs, 1) << "a file outside the set";

  // Made where nothing was, and an editor's save: written aside, then renamed over the file.
  folder.Write("later.xml", "<Box/>");
  ASSERT_TRUE(RunLoopUntil([&] { return runs == 2; }));
  folder.Write("watched.xml.tmp", "<Label/>");
  ASSERT_EQ(rename((folder.path() + "watched.xml.tmp").c_str(), (folder.path() + "watched.xml").c_str()), 0);
  ASSERT_TRUE(RunLoopUntil([&] { return runs == 3; }));

  watch.Watch({});
  folder.Write("watched.xml", "<Box/>");
  RunLoopFor(300ms);  // a run for it would have come by now
  EXPECT_EQ(runs, 3) << "no longer watched";
}

}  // namespace
}  // namespace base
