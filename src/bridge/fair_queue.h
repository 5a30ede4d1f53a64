#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace bridge {

// Work waiting under a key (a page, a frame), taken in turns across keys: a key with ten thousand
// items waiting and a key with one each get the next turn in the order they came to have work, so the
// one item never waits behind the ten thousand. Each key holds at most `per_key_limit` items.
template <typename Key, typename Item>
class FairQueue {
 public:
  explicit FairQueue(size_t per_key_limit = std::numeric_limits<size_t>::max()) : per_key_limit_(per_key_limit) {}

  // False, keeping nothing, when the key has its limit waiting already.
  bool Push(const Key& key, Item item) {
    if (per_key_limit_ == 0) return false;
    std::deque<Item>& queue = queues_[key];
    if (queue.size() >= per_key_limit_) return false;
    if (queue.empty()) turns_.push_back(key);
    queue.push_back(std::move(item));
    ++size_;
    return true;
  }

  // The oldest item of the next key in turn that `ready` lets go (every key, without `ready`); the key
  // then goes to the back of the turns. Nullopt when no key with work is ready.
  std::optional<std::pair<Key, Item>> Pop(const std::function<bool(const Key&)>& ready = nullptr) {
    for (auto turn = turns_.begin(); turn != turns_.end(); ++turn) {
      if (ready && !ready(*turn)) continue;
      Key key = *turn;
      turns_.erase(turn);
      auto queue = queues_.find(key);
      Item item = std::move(queue->second.front());
      queue->second.pop_front();
      --size_;
      if (queue->second.empty()) {
        queues_.erase(queue);
      } else {
        turns_.push_back(key);
      }
      return std::pair<Key, Item>(std::move(key), std::move(item));
    }
    return std::nullopt;
  }

  // Forgets everything waiting under the key.
  void Drop(const Key& key) {
    auto queue = queues_.find(key);
    if (queue == queues_.end()) return;
    size_ -= queue->second.size();
    queues_.erase(queue);
    std::erase(turns_, key);
  }

  size_t size() const { return size_; }
  size_t size(const Key& key) const {
    auto queue = queues_.find(key);
    return queue == queues_.end() ? 0 : queue->second.size();
  }
  bool empty() const { return size_ == 0; }

 private:
  const size_t per_key_limit_;
  std::map<Key, std::deque<Item>> queues_;  // only keys with work
  std::deque<Key> turns_;                    // the keys of queues_, next turn first
  size_t size_ = 0;
};

}  // namespace bridge
