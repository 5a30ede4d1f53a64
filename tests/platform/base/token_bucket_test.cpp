#include "base/token_bucket.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using namespace std::chrono_literals;

class TokenBucketTest : public testing::Test {
 protected:
  TokenBucket::Clock::time_point now_{};
  TokenBucket bucket_{3, 2s, [this] { return now_; }};

  int Take(int attempts) {
    int taken = 0;
    for (int i = 0; i < attempts; ++i) taken += bucket_.TryTake();
    return taken;
  }
};

TEST_F(TokenBucketTest, BurstThenOnePerInterval) {
  EXPECT_EQ(Take(100), 3);
  now_ += 1999ms;
  EXPECT_EQ(Take(10), 0);
  now_ += 1ms;
  EXPECT_EQ(Take(10), 1);
  // Time that earned no whole token is not lost by asking in between.
  now_ += 1500ms;
  EXPECT_EQ(Take(1), 0);
  now_ += 500ms;
  EXPECT_EQ(Take(10), 1);
}

TEST_F(TokenBucketTest, IdleTimeRefillsNoMoreThanTheBurst) {
  EXPECT_EQ(Take(3), 3);
  now_ += 1h;
  EXPECT_EQ(Take(100), 3);
  now_ += 2s;
  EXPECT_EQ(Take(100), 1);
}

TEST_F(TokenBucketTest, ClockGoingBackGivesNothing) {
  EXPECT_EQ(Take(3), 3);
  now_ -= 1h;
  EXPECT_EQ(Take(10), 0);
  now_ += 1h + 2s;
  EXPECT_EQ(Take(10), 1);
}

}  // namespace
}  // namespace base
