/*
 * Keeps one process-wide map from numeric ids to window pointers behind a mutex. RegisterWindow
 * hands out the next id, LookUpWindow resolves it until UnregisterWindow erases it, and AllWindows
 * copies the ids out. Ids start at 1 and only grow, so zero never names a window and an erased id
 * is not handed out again.
 */
#include "window_handles.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace native {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<std::uint64_t, NativeWindow*> windows;
  std::uint64_t next_id = 1;
};

HandleTable& Handles() {
  static auto* table = new HandleTable();  // outlives every window, even at exit
  return *table;
}

}  // namespace

WindowHandle RegisterWindow(NativeWindow* window) {
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  std::uint64_t id = table.next_id++;
  table.windows.emplace(id, window);
  return WindowHandle(id);
}

void UnregisterWindow(WindowHandle handle) {
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  table.windows.erase(handle.id());
}

NativeWindow* LookUpWindow(WindowHandle handle) {
  // The empty handle returns before taking the lock, since no registered id is zero.
  if (!handle) return nullptr;
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  auto found = table.windows.find(handle.id());
  return found == table.windows.end() ? nullptr : found->second;
}

std::vector<WindowHandle> AllWindows() {
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  std::vector<WindowHandle> handles;
  // std::map iterates in id order and ids only grow, so handles come out in registration order.
  for (const auto& entry : table.windows) handles.emplace_back(entry.first);
  return handles;
}

}  // namespace native
