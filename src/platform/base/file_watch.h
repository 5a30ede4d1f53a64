#pragma once

#include <gio/gio.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "scoped_source.h"
#include "task.h"

namespace base {

// Runs a task when any of a set of files changes: written, made, removed or replaced by a rename (as
// editors save). An editor's save is a burst of changes, so the task runs once the files have been
// quiet for `quiet` after the last one. Runs on the default main context of the creating thread.
class FileWatch {
 public:
  FileWatch(std::chrono::milliseconds quiet, Task changed);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches exactly these files from now on; a missing one is watched for its making. A file that
  // cannot be watched is left out with a log line.
  void Watch(const std::set<std::string>& paths);

 private:
  static void OnChanged(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self);
  void StopWatching();

  std::chrono::milliseconds quiet_;
  Task changed_;
  std::vector<GObjectPtr<GFileMonitor>> monitors_;  // connected to this object
  ScopedSource settle_;
};

}  // namespace base
