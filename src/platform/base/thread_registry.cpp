#include "thread_registry.h"

#include <glib.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "own_dispatches.h"

namespace base {
namespace {

struct Registration {
  std::thread::id thread;
  GMainContext* context;  // one reference held while registered
};

std::mutex registry_mutex;
std::map<int, Registration>& Registry() {
  static auto* registry = new std::map<int, Registration>();  // outlives every thread's last post
  return *registry;
}

gboolean RunTaskOnce(gpointer data) {
  CountOwnDispatch();
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void DestroyTask(gpointer data) { delete static_cast<Task*>(data); }

// Sources of one priority are dispatched in the order they were attached, which keeps posted tasks
// in order; G_PRIORITY_DEFAULT puts them level with input events, as window messages are.
bool Attach(int id, Task task, GSource* source) {
  std::lock_guard lock(registry_mutex);
  auto found = Registry().find(id);
  if (found == Registry().end() || !task) {
    g_source_unref(source);
    return false;
  }
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunTaskOnce, new Task(std::move(task)), DestroyTask);
  g_source_attach(source, found->second.context);
  g_source_unref(source);
  return true;
}

}  // namespace

bool RegisterThread(int id) {
  std::lock_guard lock(registry_mutex);
  auto& registry = Registry();
  auto found = registry.find(id);
  if (found != registry.end()) return found->second.thread == std::this_thread::get_id();
  registry.emplace(id, Registration{std::this_thread::get_id(), g_main_context_ref_thread_default()});
  return true;
}

void UnregisterThread() {
  std::lock_guard lock(registry_mutex);
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    if (it->second.thread == std::this_thread::get_id()) {
      g_main_context_unref(it->second.context);
      it = registry.erase(it);
    } else {
      ++it;
    }
  }
}

bool PostTask(int id, Task task) { return Attach(id, std::move(task), g_idle_source_new()); }

bool PostDelayedTask(int id, Task task, std::chrono::milliseconds delay) {
  auto ms = delay.count() < 0 ? 0 : static_cast<guint>(delay.count());
  return Attach(id, std::move(task), g_timeout_source_new(ms));
}

}  // namespace base
