#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace base {

// Lets a burst through, then a steady trickle: what a page may ask of the desktop (start a browser,
// show a message) without being able to flood it. The clock is injected so that callers' tests need no
// sleeping.
class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  TokenBucket(int burst, Clock::duration refill_interval, Now now = &Clock::now)
      : burst_(burst), refill_interval_(refill_interval), now_(std::move(now)), tokens_(burst), last_refill_(now_()) {}

  // Takes one token if there is one.
  bool TryTake() {
    Refill();
    if (tokens_ == 0) return false;
    --tokens_;
    return true;
  }

 private:
  void Refill() {
    const Clock::time_point now = now_();
    if (now <= last_refill_) return;
    const auto earned = (now - last_refill_) / refill_interval_;
    if (tokens_ + earned >= burst_) {
      tokens_ = burst_;
      last_refill_ = now;
    } else {
      tokens_ += static_cast<int>(earned);
      // The part of an interval not yet earned carries over to the next call.
      last_refill_ += earned * refill_interval_;
    }
  }

  const int burst_;
  const Clock::duration refill_interval_;
  const Now now_;
  int tokens_;
  Clock::time_point last_refill_;
};

}  // namespace base
