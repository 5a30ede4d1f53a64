#include "base/weak_callback.h"

#include <gtest/gtest.h>

#include <memory>

namespace base {
namespace {

struct Owner : SupportWeakCallback {
  int calls = 0;
};

TEST(WeakCallback, RunsWhileTheOwnerLivesAndIsSkippedAfter) {
  auto owner = std::make_unique<Owner>();
  Owner* raw = owner.get();
  auto count = owner->ToWeakCallback([raw](int step) { raw->calls += step; });
  auto answer = owner->ToWeakCallback([] { return true; });
  count(2);
  EXPECT_EQ(owner->calls, 2);
  EXPECT_TRUE(answer());
  owner.reset();
  count(5);  // would write freed memory if it ran; the sanitizer build catches that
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
