/*
 * Checks a queue that holds items per key and pops them by turns across keys. Each key's items
 * leave in push order while keys interleave one item at a time. A per-key limit refuses pushes, a
 * readiness test skips keys without losing their place, and dropping a key removes only its items.
 */
#include "bridge/fair_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridge {
namespace {

using Queue = FairQueue<int, std::string>;

std::vector<std::string> Drain(Queue& queue, const std::function<bool(const int&)>& ready = nullptr) {
  std::vector<std::string> taken;
  while (auto next = queue.Pop(ready)) taken.push_back(next->second);
  return taken;
}

TEST(FairQueue, KeysTakeTurnsSoALateCallerWaitsBehindOneItemOfTheFloodNotAllOfIt) {
  Queue queue;
  for (int i = 0; i < 1000; ++i) queue.Push(1, "flood" + std::to_string(i));
  queue.Push(2, "own");
  queue.Push(3, "third");
  EXPECT_EQ(Drain(queue, nullptr).size(), 1002u);

  for (int i = 0; i < 3; ++i) queue.Push(1, "f" + std::to_string(i));
  queue.Push(2, "a");
  queue.Push(2, "b");
  // Turns go by key, one item each: key 1 gives f0, key 2 gives a, key 1 gives f1, key 2 gives b,
  // then only key 1 is left and gives f2.
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"f0", "a", "f1", "b", "f2"}));
  EXPECT_TRUE(queue.empty());
}

TEST(FairQueue, AKeyAtItsLimitRefusesWhileOthersStillQueue) {
  Queue queue(2);
  EXPECT_TRUE(queue.Push(1, "a"));
  EXPECT_TRUE(queue.Push(1, "b"));
  // The limit of 2 is counted per key, so key 1's third item is refused while key 2 is still
  // accepted.
  EXPECT_FALSE(queue.Push(1, "c"));
  EXPECT_TRUE(queue.Push(2, "x"));
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.size(1), 2u);
  ASSERT_TRUE(queue.Pop());
  // Key 1 queued first, so Pop takes its "a", which leaves key 1 holding one item and able to
  // accept again.
  EXPECT_TRUE(queue.Push(1, "c")) << "room again once one is taken";
}

TEST(FairQueue, KeysThatAreNotReadyKeepTheirPlaceAndTheirOrder) {
  Queue queue;
  queue.Push(1, "a1");
  queue.Push(1, "a2");
  queue.Push(2, "b1");
  bool one_ready = false;
  auto ready = [&](const int& key) { return key != 1 || one_ready; };
  // Key 1 is skipped while not ready, so only b1 comes out and a1 and a2 stay queued in order.
  EXPECT_EQ(Drain(queue, ready), std::vector<std::string>{"b1"});
  one_ready = true;
  EXPECT_EQ(Drain(queue, ready), (std::vector<std::string>{"a1", "a2"}));
}

TEST(FairQueue, DroppingAKeyForgetsOnlyItsItems) {
  Queue queue;
  queue.Push(1, "a");
  queue.Push(2, "b");
  queue.Push(1, "c");
  queue.Drop(1);
  // Dropping key 9, which never had items, changes nothing.
  queue.Drop(9);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(Drain(queue), std::vector<std::string>{"b"});
  // A dropped key is forgotten entirely and takes new items like any fresh key.
  EXPECT_TRUE(queue.Push(1, "again"));
  EXPECT_EQ(Drain(queue), std::vector<std::string>{"again"});
}

}  // namespace
}  // namespace bridge
