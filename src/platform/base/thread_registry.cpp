#include "thread_registry.h"

#include <glib.h>

#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "scoped_source.h"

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

// Sources of one priority are dispatched in the order they were attached, which keeps posted tasks
// in order; G_PRIORITY_DEFAULT puts them level with input events, as window messages are.
constexpr SourceOptions kPostedTask{.priority = G_PRIORITY_DEFAULT, .repeat = false, .counted = true};
// Below GDK's redraw (G_PRIORITY_HIGH_IDLE + 20) as well as its events (G_PRIORITY_DEFAULT).
constexpr SourceOptions kBackgroundTask{.priority = G_PRIORITY_DEFAULT_IDLE, .repeat = false, .counted = true};

// `delay` empty: as soon as the loop comes round.
bool Attach(int id, Task task, std::optional<std::chrono::milliseconds> delay,
            const SourceOptions& options = kPostedTask) {
  std::lock_guard lock(registry_mutex);
  auto found = Registry().find(id);
  if (found == Registry().end() || !task) return false;
  GMainContext* context = found->second.context;
  ScopedSource source = delay ? ScopedSource::Timeout(*delay, std::move(task), options, context)
                              : ScopedSource::Idle(std::move(task), options, context);
  // Posted work is never taken back: it runs, or goes with the thread's context.
  source.Detach();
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

bool PostTask(int id, Task task) { return Attach(id, std::move(task), std::nullopt); }

bool PostBackgroundTask(int id, Task task) { return Attach(id, std::move(task), std::nullopt, kBackgroundTask); }

bool PostDelayedTask(int id, Task task, std::chrono::milliseconds delay) {
  return Attach(id, std::move(task), delay);
}

}  // namespace base
