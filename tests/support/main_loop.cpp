#include "main_loop.h"

#include <glib.h>

#include <algorithm>

#include "base/scoped_source.h"

namespace test_support {

bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Wakes the blocking loop now and then, so the deadline and outside conditions are seen even when
  // nothing else happens.
  base::ScopedSource ticker = base::ScopedSource::Timeout(poll, [] {}, {.repeat = true});
  // The answer is the one that ended the wait: asking again could see a later state of the world.
  bool finished = done();
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    finished = done();
  }
  return finished;
}

void RunLoopFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  RunLoopUntil([&] { return std::chrono::steady_clock::now() >= end; }, duration, std::min(duration, std::chrono::milliseconds(10)));
}

void RunPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace test_support
