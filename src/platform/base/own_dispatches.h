#pragma once

#include <cstdint>

namespace base {

// How many times the program's own GLib sources that can fire without input (posted and delayed
// tasks, the kit's timers) have run: what the client wakes itself up for. Read by benchmarks and
// tests that hold the client to doing nothing while nothing happens.
std::uint64_t OwnDispatchCount();
void CountOwnDispatch();

}  // namespace base
