#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/scoped_source.h"

namespace components {

// The engine's log file: one line per record, stamped with the time and the process id, flushed at
// once so a crash loses nothing.
// Pages decide much of what lands here, so it is bounded while the client runs: past `max_bytes` the
// file becomes "<path>.1" (one earlier file is kept) and a fresh one starts, and a record repeated in
// a burst is written once, followed by one line that counts the repeats (written when another record
// comes, or after `quiet_time`). Records that pages cause are also limited in number: at most
// `page_records` of them in any `page_period`, and one line counts those left out. The lines of the
// start (until EndStartup) stand again at the top of every fresh file, so that no page can push them
// out. The file is the user's alone (0600) and never a symlink's target. Records may come from any
// thread.
class EngineLog {
 public:
  static constexpr int kPageRecordsPerPeriod = 60;
  // The start-up lines kept for fresh files; the start writes a dozen.
  static constexpr size_t kMaxStartupLines = 64;

  explicit EngineLog(std::chrono::milliseconds quiet_time = std::chrono::seconds(1),
                     int page_records = kPageRecordsPerPeriod,
                     std::chrono::milliseconds page_period = std::chrono::minutes(1))
      : quiet_time_(quiet_time), page_records_(page_records), page_period_(page_period) {}
  EngineLog(const EngineLog&) = delete;
  EngineLog& operator=(const EngineLog&) = delete;
  ~EngineLog() { Close(); }

  bool Open(const std::string& path, long max_bytes = 1 << 20);
  void Close();
  bool IsOpen() const;

  void Write(std::string_view record);
  // A record a page caused: a refused request or window, a dropped message, a failed load.
  void WritePageRecord(std::string_view record);
  // The start is over: later lines are not repeated at the top of fresh files.
  void EndStartup();

 private:
  // All with `mutex_` held.
  bool OpenFile();
  void WriteRecord(std::string_view record);
  void WriteLine(std::string_view record);
  void WriteRepeatCount();
  void WritePageRecordsLeftOut();

  const std::chrono::milliseconds quiet_time_;
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_;
  long max_bytes_ = 0;
  long size_ = 0;
  std::string last_record_;
  long repeats_ = 0;
  const int page_records_;
  const std::chrono::milliseconds page_period_;
  std::chrono::steady_clock::time_point page_period_start_;
  int page_records_written_ = 0;
  long page_records_left_out_ = 0;
  base::ScopedSource page_period_timer_;  // writes the count of those left out at the period's end
  bool startup_ = true;
  std::vector<std::string> startup_lines_;  // as written, time stamps and all
  // Writes the count once a burst has been quiet for `quiet_time_`, on the default loop. Records come
  // from any thread, so the handle is only made and dropped with `mutex_` held (GLib attaches and
  // destroys sources from any thread).
  base::ScopedSource quiet_timer_;
};

}  // namespace components
