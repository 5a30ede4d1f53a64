#include "base/weak_callback.h"

#include <gtest/gtest.h>

#include <memory>

namespace base {
namespace {

struct Owner : SupportWeakCallback {};

TEST(WeakCallback, RunsWhileTheOwnerLivesAndIsSkippedAfter) {
  auto owner = std::make_unique<Owner>();
  // What the callback does lands outside its owner, so a run after the owner is gone shows in every
  // build, not only as a use after free under the sanitizer.
  int total = 0;
  auto count = owner->ToWeakCallback([&total](int step) { total += step; });
  auto answer = owner->ToWeakCallback([] { return true; });
  count(2);
  EXPECT_EQ(total, 2);
  EXPECT_TRUE(answer());
  owner.reset();
  count(5);
  EXPECT_EQ(total, 2) << "ran after its owner was destroyed";
  EXPECT_FALSE(answer()) << "a skipped yes/no callback answers no";
  EXPECT_TRUE(answer.Expired());
}

TEST(WeakCallback, ACopiedOwnerHasItsOwnLife) {
  auto first = std::make_unique<Owner>();
  Owner second(*first);
  auto callback = first->ToWeakCallback([] { return 1; });
  auto other = second.ToWeakCallback([] { return 1; });
  first.reset();
  EXPECT_EQ(callback(), 0);
  EXPECT_EQ(other(), 1);
}

}  // namespace
}  // namespace base
