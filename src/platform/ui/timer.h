#pragma once

#include <chrono>
#include <functional>

namespace ui {

// A repeating or one-shot timer on the UI thread's loop, stopped when the object goes: the callback
// can never outlive its owner. The callback may stop, restart or destroy the timer.
class Timer {
 public:
  Timer() = default;
  ~Timer() { Stop(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void Start(std::chrono::milliseconds interval, std::function<void()> tick);
  void StartOnce(std::chrono::milliseconds delay, std::function<void()> done);
  void Stop();
  bool IsRunning() const { return source_ != 0; }

 private:
  struct Callback;
  static int Dispatch(void* data);
  unsigned source_ = 0;
};

}  // namespace ui
