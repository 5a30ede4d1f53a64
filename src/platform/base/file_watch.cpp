#include "file_watch.h"

#include "log.h"

namespace base {

FileWatch::FileWatch(std::chrono::milliseconds quiet, Task changed) : quiet_(quiet), changed_(std::move(changed)) {}

FileWatch::~FileWatch() { StopWatching(); }

void FileWatch::Watch(const std::set<std::string>& paths) {
  StopWatching();
  for (const std::string& path : paths) {
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GError* error = nullptr;
    GObjectPtr<GFileMonitor> monitor(g_file_monitor_file(file.get(), G_FILE_MONITOR_NONE, nullptr, &error));
    if (!monitor) {
      LogInfo(path + " not watched: " + error->message);
      g_error_free(error);
      continue;
    }
    // The quiet period already gathers a burst; GIO's own delay of repeated changes would only add to it.
    g_file_monitor_set_rate_limit(monitor.get(), static_cast<gint>(quiet_.count()));
    g_signal_connect(monitor.get(), "changed", G_CALLBACK(OnChanged), this);
    monitors_.push_back(std::move(monitor));
  }
}

void FileWatch::StopWatching() {
  for (const auto& monitor : monitors_) {
    g_signal_handlers_disconnect_by_data(monitor.get(), this);
    g_file_monitor_cancel(monitor.get());
  }
  monitors_.clear();
}

void FileWatch::OnChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self) {
  // Permissions and times alone change no content.
  if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED) return;
  auto* watch = static_cast<FileWatch*>(self);
  // Each change starts the quiet period again; the source is this object's, so the task cannot
  // outlive it.
  watch->settle_ = ScopedSource::Timeout(watch->quiet_, [watch] { watch->changed_(); });
}

}  // namespace base
