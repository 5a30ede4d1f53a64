#include "timer.h"

#include <glib.h>

#include <utility>

#include "base/own_dispatches.h"

namespace ui {

struct Timer::Callback {
  Timer* timer;
  std::function<void()> function;
  bool once;
};

int Timer::Dispatch(void* data) {
  base::CountOwnDispatch();
  auto* callback = static_cast<Callback*>(data);
  if (callback->once) {
    // The source ends with this call; forget it first so the callback may start the timer again.
    callback->timer->source_ = 0;
    callback->function();
    return G_SOURCE_REMOVE;
  }
  // The callback can stop or destroy the timer: GLib keeps this callback alive until the dispatch
  // returns, and nothing here touches the timer afterwards.
  callback->function();
  return G_SOURCE_CONTINUE;
}

void Timer::Start(std::chrono::milliseconds interval, std::function<void()> tick) {
  Stop();
  auto ms = interval.count() < 1 ? 1 : static_cast<guint>(interval.count());
  source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, reinterpret_cast<GSourceFunc>(&Timer::Dispatch),
                               new Callback{this, std::move(tick), false},
                               [](gpointer data) { delete static_cast<Callback*>(data); });
}

void Timer::StartOnce(std::chrono::milliseconds delay, std::function<void()> done) {
  Stop();
  auto ms = delay.count() < 0 ? 0 : static_cast<guint>(delay.count());
  source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, reinterpret_cast<GSourceFunc>(&Timer::Dispatch),
                               new Callback{this, std::move(done), true},
                               [](gpointer data) { delete static_cast<Callback*>(data); });
}

void Timer::Stop() {
  if (source_ != 0) g_source_remove(std::exchange(source_, 0u));
}

}  // namespace ui
