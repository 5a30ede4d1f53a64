/*
 * Runs a callback after a delay, once or repeatedly, by replacing the held scoped source with a
 * new timeout at default priority.
 */
#include "timer.h"

#include <algorithm>
#include <utility>

namespace ui {

void Timer::Start(std::chrono::milliseconds interval, base::Task tick) {
  Stop();
  // An interval under 1 ms is raised to 1 ms for repeating timers.
  source_ = base::ScopedSource::Timeout(std::max(interval, std::chrono::milliseconds(1)), std::move(tick),
                                        {.priority = G_PRIORITY_DEFAULT, .repeat = true, .counted = true});
}

void Timer::StartOnce(std::chrono::milliseconds delay, base::Task done) {
  Stop();
  source_ = base::ScopedSource::Timeout(delay, std::move(done),
                                        {.priority = G_PRIORITY_DEFAULT, .repeat = false, .counted = true});
}

}  // namespace ui
