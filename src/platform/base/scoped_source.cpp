#include "scoped_source.h"

#include <glib-unix.h>

#include "own_dispatches.h"

namespace base {
namespace {

struct SourceTask {
  Task task;
  bool repeat;
  bool counted;
};

// The one trampoline from GLib into a task. GLib holds the callback data until the dispatch returns,
// so the task may reset, replace or destroy the handle of its own source.
gboolean RunSourceTask(gpointer data) {
  auto* source_task = static_cast<SourceTask*>(data);
  if (source_task->counted) CountOwnDispatch();
  if (!source_task->repeat) g_source_destroy(g_main_current_source());
  source_task->task();
  return source_task->repeat ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// A descriptor's source calls back with the descriptor and what happened to it; the task reads both.
gboolean RunFdSourceTask(gint, GIOCondition, gpointer data) { return RunSourceTask(data); }

void DestroySourceTask(gpointer data) { delete static_cast<SourceTask*>(data); }

guint Milliseconds(std::chrono::milliseconds delay) {
  return delay.count() < 0 ? 0u : static_cast<guint>(delay.count());
}

}  // namespace

ScopedSource::ScopedSource(GSource* source, GMainContext* context, Task task, const SourceOptions& options,
                           GSourceFunc trampoline)
    : source_(source) {
  g_source_set_priority(source_, options.priority);
  g_source_set_callback(source_, trampoline, new SourceTask{std::move(task), options.repeat, options.counted},
                        DestroySourceTask);
  g_source_attach(source_, context);
}

ScopedSource& ScopedSource::operator=(ScopedSource&& other) noexcept {
  if (this != &other) {
    Reset();
    source_ = std::exchange(other.source_, nullptr);
  }
  return *this;
}

ScopedSource ScopedSource::Idle(Task task, SourceOptions options, GMainContext* context) {
  return ScopedSource(g_idle_source_new(), context, std::move(task), options, RunSourceTask);
}

ScopedSource ScopedSource::Timeout(std::chrono::milliseconds delay, Task task, SourceOptions options,
                                   GMainContext* context) {
  return ScopedSource(g_timeout_source_new(Milliseconds(delay)), context, std::move(task), options, RunSourceTask);
}

ScopedSource ScopedSource::Readable(int fd, Task task, SourceOptions options, GMainContext* context) {
  options.repeat = true;
  return ScopedSource(g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR)), context,
                      std::move(task), options, G_SOURCE_FUNC(RunFdSourceTask));
}

void ScopedSource::Reset() {
  if (!source_) return;
  GSource* source = std::exchange(source_, nullptr);
  g_source_destroy(source);
  g_source_unref(source);
}

void ScopedSource::Detach() {
  if (source_) g_source_unref(std::exchange(source_, nullptr));
}

}  // namespace base
