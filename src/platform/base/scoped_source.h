#pragma once

#include <glib.h>

#include <chrono>

#include "task.h"

namespace base {

struct SourceOptions {
  int priority = G_PRIORITY_DEFAULT;
  // Runs the task on every dispatch until the handle goes; otherwise the source is gone before its
  // one run starts, so the task may attach a new one in its place.
  bool repeat = false;
  // The source can fire without input, and is counted as one of the program's own wake-ups.
  bool counted = false;
};

// A GSource attached on creation and destroyed with its handle, running a task when dispatched. A
// task thus never outlives the object that holds its handle. Created and destroyed on the thread of
// the context it runs on, except through Detach.
class ScopedSource {
 public:
  ScopedSource() = default;
  ~ScopedSource() { Reset(); }
  ScopedSource(ScopedSource&& other) noexcept : source_(std::exchange(other.source_, nullptr)) {}
  ScopedSource& operator=(ScopedSource&& other) noexcept;
  ScopedSource(const ScopedSource&) = delete;
  ScopedSource& operator=(const ScopedSource&) = delete;

  // The task runs when the loop has nothing more urgent at `options.priority`. A null context is the
  // process's default context, as GLib's own g_idle_add uses.
  static ScopedSource Idle(Task task, SourceOptions options = {}, GMainContext* context = nullptr);
  // The task runs once `delay` has passed (and then every `delay` with options.repeat).
  static ScopedSource Timeout(std::chrono::milliseconds delay, Task task, SourceOptions options = {},
                              GMainContext* context = nullptr);

  // The task runs whenever `fd` has something to read, or its other end or an error ends it (a
  // read then says which), until the handle goes; `options.repeat` is implied.
  static ScopedSource Readable(int fd, Task task, SourceOptions options = {}, GMainContext* context = nullptr);

  // Attached and not yet run out (a one-time source is done as soon as its run starts).
  bool IsActive() const { return source_ && !g_source_is_destroyed(source_); }
  // Stops the source: its task does not run again and is destroyed.
  void Reset();
  // Lets the source run out on its own: the task runs, or is destroyed with the context. For work
  // posted to another thread's loop, which nothing here may cancel.
  void Detach();

 private:
  ScopedSource(GSource* source, GMainContext* context, Task task, const SourceOptions& options,
               GSourceFunc trampoline);

  GSource* source_ = nullptr;  // one reference held
};

}  // namespace base
