/*
 * Holds one process-wide atomic counter, bumped and read with relaxed ordering since only the
 * count matters.
 */
#include "own_dispatches.h"

#include <atomic>

namespace base {
namespace {
std::atomic<std::uint64_t> own_dispatches{0};
}  // namespace

std::uint64_t OwnDispatchCount() { return own_dispatches.load(std::memory_order_relaxed); }

void CountOwnDispatch() { own_dispatches.fetch_add(1, std::memory_order_relaxed); }

}  // namespace base
