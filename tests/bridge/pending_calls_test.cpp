/*
 * Tests PendingCalls, which hands out an identifier for each call waiting on an answer and gives
 * the stored value back once for that identifier.
 */
#include "bridge/pending_calls.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace bridge {
namespace {

TEST(PendingCalls, IdentifiersCountFromZeroAndAnAnswerReachesOnlyItsOwnCallback) {
  PendingCalls<std::string> calls;
  EXPECT_EQ(calls.Add(1, "first"), 0);
  EXPECT_EQ(calls.Add(2, "second"), 1);
  EXPECT_EQ(calls.Take(1), "second");
  EXPECT_EQ(calls.Take(1), std::nullopt) << "answered twice";
  EXPECT_EQ(calls.Take(7), std::nullopt) << "never issued";
  EXPECT_EQ(calls.Take(0), "first");
}

TEST(PendingCalls, TheCounterComesRoundToZeroNeverNegative) {
  // Starting the counter at INT32_MAX shows that the identifier after the largest is 0.
  PendingCalls<std::string> calls(INT32_MAX);
  EXPECT_EQ(calls.Add(1, "last"), INT32_MAX);
  EXPECT_EQ(calls.Add(1, "wrapped"), 0);
}

TEST(PendingCalls, ComingRoundToACallStillWaitingRefusesUntilItIsAnswered) {
  // With int8_t identifiers the counter wraps after 127, so 128 adds bring it back to 0 while call
  // 0 still waits.
  PendingCalls<int, int8_t> calls;
  ASSERT_EQ(calls.Add(1, -1), 0) << "a call whose answer never comes";
  for (int i = 1; i < 128; ++i) {
    auto id = calls.Add(2, i);
    ASSERT_TRUE(id);
    ASSERT_EQ(calls.Take(*id), i);
  }
  EXPECT_EQ(calls.Add(2, 1000), std::nullopt);
  EXPECT_EQ(calls.Add(2, 1001), std::nullopt) << "the counter stays on the waiting identifier";
  EXPECT_EQ(calls.Take(0), -1) << "the first caller's answer still reaches the first caller";
  EXPECT_EQ(calls.Add(2, 1002), 0);
}

TEST(PendingCalls, DroppingAFrameForgetsOnlyItsCalls) {
  PendingCalls<std::string> calls;
  calls.Add(10, "a");
  calls.Add(20, "b");
  calls.Add(10, "c");
  calls.DropFrame(10);
  EXPECT_EQ(calls.size(), 1u);
  // Identifiers 0 and 2 belonged to frame 10 and went with it.
  EXPECT_EQ(calls.Take(0), std::nullopt);
  EXPECT_EQ(calls.Take(1), "b");
}

}  // namespace
}  // namespace bridge
