#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "base/scoped_source.h"

namespace components {

// The engine's log file: one time-stamped line per record, flushed at once so a crash loses nothing.
// Pages decide much of what lands here, so it is bounded while the client runs: past `max_bytes` the
// file becomes "<path>.1" (one earlier file is kept) and a fresh one starts, and a record repeated in
// a burst is written once, followed by one line that counts the repeats (written when another record
// comes, or after `quiet_time`). The file is the user's alone (0600) and never a symlink's target.
// Records may come from any thread.
class EngineLog {
 public:
  explicit EngineLog(std::chrono::milliseconds quiet_time = std::chrono::seconds(1)) : quiet_time_(quiet_time) {}
  EngineLog(const EngineLog&) = delete;
  EngineLog& operator=(const EngineLog&) = delete;
  ~EngineLog() { Close(); }

  bool Open(const std::string& path, long max_bytes = 1 << 20);
  void Close();
  bool IsOpen() const;

  void Write(std::string_view record);

 private:
  // All with `mutex_` held.
  bool OpenFile();
  void WriteLine(std::string_view record);
  void WriteRepeatCount();

  const std::chrono::milliseconds quiet_time_;
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_;
  long max_bytes_ = 0;
  long size_ = 0;
  std::string last_record_;
  long repeats_ = 0;
  // Writes the count once a burst has been quiet for `quiet_time_`, on the default loop. Records come
  // from any thread, so the handle is only made and dropped with `mutex_` held (GLib attaches and
  // destroys sources from any thread).
  base::ScopedSource quiet_timer_;
};

}  // namespace components
