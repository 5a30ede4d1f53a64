#pragma once

#include <cstdint>
#include <optional>
#include <limits>
#include <unordered_map>
#include <utility>

namespace bridge {

// A web process's page callbacks that wait for a native function's answer, under the call identifier
// their message carried. Identifiers are shared by every page of the process and count up from the
// first one given, coming round to zero after the largest: the client refuses a negative one as out of
// range. One still waiting is never handed out again, so an answer can only ever reach the callback
// that asked. (`Id` is narrower only in tests, to come round quickly.)
template <typename Callback, typename Id = int32_t>
class PendingCalls {
 public:
  explicit PendingCalls(Id first_id = 0) : next_id_(first_id) {}

  // The identifier for the call, or nullopt when the next identifier still waits: the counter has
  // come round to a call that was never answered, and that call keeps it.
  std::optional<Id> Add(uint64_t frame_id, Callback callback) {
    if (calls_.count(next_id_)) return std::nullopt;
    Id id = next_id_;
    calls_.emplace(id, Entry{frame_id, std::move(callback)});
    next_id_ = next_id_ == std::numeric_limits<Id>::max() ? Id{0} : static_cast<Id>(next_id_ + 1);
    return id;
  }

  // Removes and returns the callback waiting under `id`; nullopt for an identifier never issued,
  // answered already or dropped with its frame.
  std::optional<Callback> Take(Id id) {
    auto found = calls_.find(id);
    if (found == calls_.end()) return std::nullopt;
    Callback callback = std::move(found->second.callback);
    calls_.erase(found);
    return callback;
  }

  // Forgets every call made from the frame: its document is gone, and so is anyone to answer.
  void DropFrame(uint64_t frame_id) {
    std::erase_if(calls_, [frame_id](const auto& entry) { return entry.second.frame_id == frame_id; });
  }

  size_t size() const { return calls_.size(); }

 private:
  struct Entry {
    uint64_t frame_id;
    Callback callback;
  };
  std::unordered_map<Id, Entry> calls_;
  Id next_id_;
};

}  // namespace bridge
