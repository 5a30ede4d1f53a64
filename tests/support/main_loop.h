#pragma once

#include <chrono>
#include <functional>

namespace test_support {

using namespace std::chrono_literals;

// Turns the default main context until `done` holds or `timeout` passes; answers `done()`. `done` is
// asked after each dispatch and at least every `poll`, so conditions that no event of this loop
// changes (files, other processes) are seen too.
bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s,
                  std::chrono::milliseconds poll = 50ms);
// Turns the default main context for `duration`, for showing that something does NOT happen.
void RunLoopFor(std::chrono::milliseconds duration);
// Dispatches what is ready on the default main context now, and what that makes ready, until nothing is.
void RunPending();

}  // namespace test_support
