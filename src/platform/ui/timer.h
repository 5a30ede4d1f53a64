#pragma once

#include <chrono>

#include "base/scoped_source.h"

namespace ui {

// A repeating or one-shot timer on the UI thread's loop, stopped when the object goes: the callback
// can never outlive its owner. The callback may stop, restart or destroy the timer.
class Timer {
 public:
  void Start(std::chrono::milliseconds interval, base::Task tick);
  void StartOnce(std::chrono::milliseconds delay, base::Task done);
  void Stop() { source_.Reset(); }
  bool IsRunning() const { return source_.IsActive(); }

 private:
  base::ScopedSource source_;
};

}  // namespace ui
