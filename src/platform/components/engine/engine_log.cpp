/*
 * Appends stamped lines to a private log file, rotating it to "<path>.1" once it passes the size
 * limit and then reopening it. Write and WritePageRecord go through WriteRecord, which folds
 * repeats of the last record into one count line; page records first pass a per-period quota. The
 * count lines are written from GLib timers as well as from later records, so each path takes the
 * mutex before touching the file. Lines written before EndStartup are kept and written again at
 * the top of each fresh file.
 */
#include "components/engine/engine_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <utility>

namespace components {

bool EngineLog::Open(const std::string& path, long max_bytes) {
  // Close runs before the lock is taken, since it locks the mutex itself; it flushes pending
  // counts and sets startup_ back, so the new file records its own start again.
  Close();
  std::lock_guard lock(mutex_);
  path_ = path;
  max_bytes_ = max_bytes;
  return OpenFile();
}

bool EngineLog::OpenFile() {
  // O_NOFOLLOW: a link put in the log's place would have the engine's lines appended elsewhere.
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  struct stat info {};
  // Anything but a regular file, such as a FIFO (which O_NONBLOCK keeps from blocking the open),
  // is refused.
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) return false;
  // An existing file opened with looser permissions is narrowed to the user's alone.
  fchmod(fd, 0600);
  file_ = fdopen(fd, "a");
  if (!file_) {
    close(fd);
    return false;
  }
  size_ = static_cast<long>(info.st_size);
  // A file grown past the limit in earlier runs is moved aside at once.
  if (size_ > max_bytes_) {
    std::fclose(file_);
    file_ = nullptr;
    // After the move, the recursive call finds no file at `path_` and creates an empty one, which
    // is under the limit.
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    return OpenFile();
  }
  // A fresh file during the run begins with how the run began.
  if (size_ == 0 && !startup_) {
    for (const std::string& line : startup_lines_) size_ += std::fprintf(file_, "%s", line.c_str());
    std::fflush(file_);
  }
  return true;
}

void EngineLog::Close() {
  std::lock_guard lock(mutex_);
  quiet_timer_.Reset();
  WriteRepeatCount();
  WritePageRecordsLeftOut();
  last_record_.clear();
  startup_ = true;
  startup_lines_.clear();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool EngineLog::IsOpen() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void EngineLog::Write(std::string_view record) {
  std::lock_guard lock(mutex_);
  WriteRecord(record);
}

void EngineLog::WritePageRecord(std::string_view record) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  const auto now = std::chrono::steady_clock::now();
  // A count of zero means no period is running, either at the first page record or after the timer
  // has closed a period, so the next record starts a new one.
  if (page_records_written_ == 0 || now - page_period_start_ >= page_period_) {
    WritePageRecordsLeftOut();
    page_period_start_ = now;
    page_records_written_ = 0;
  }
  if (page_records_written_ < page_records_) {
    ++page_records_written_;
    WriteRecord(record);
    return;
  }
  if (page_records_left_out_++ == 0) {
    // Only the first record left out arms the timer, for what remains of the period: with 60 per
    // minute, a 61st record 20 s in sets a 40 s timer.
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(page_period_ - (now - page_period_start_));
    page_period_timer_ = base::ScopedSource::Timeout(rest, [this] {
      std::lock_guard timer_lock(mutex_);
      WritePageRecordsLeftOut();
      page_records_written_ = 0;
    });
  }
}

void EngineLog::EndStartup() {
  std::lock_guard lock(mutex_);
  startup_ = false;
}

void EngineLog::WritePageRecordsLeftOut() {
  if (page_records_left_out_ == 0) return;
  page_period_timer_.Reset();
  const long left_out = std::exchange(page_records_left_out_, 0);
  WriteRepeatCount();
  // Cleared so that a record after the count line is written again instead of being folded into
  // repeats of a record from before it.
  last_record_.clear();
  WriteLine(std::to_string(left_out) + (left_out == 1 ? " record" : " records") +
            " caused by pages left out: more than " + std::to_string(page_records_) + " in " +
            std::to_string(page_period_.count()) + " ms");
}

void EngineLog::WriteRecord(std::string_view record) {
  if (!file_) return;
  if (!last_record_.empty() && record == last_record_) {
    // For "A", "A", "A", "B": A is written, the two repeats only count, and B first writes "last
    // line repeated 2 more times".
    if (repeats_++ == 0) {
      quiet_timer_ = base::ScopedSource::Timeout(quiet_time_, [this] {
        std::lock_guard quiet_lock(mutex_);
        WriteRepeatCount();
      });
    }
    return;
  }
  WriteRepeatCount();
  last_record_ = record;
  WriteLine(record);
}

void EngineLog::WriteRepeatCount() {
  if (repeats_ == 0) return;
  quiet_timer_.Reset();
  long repeats = repeats_;
  repeats_ = 0;
  WriteLine("last line repeated " + std::to_string(repeats) + (repeats == 1 ? " more time" : " more times"));
}

void EngineLog::WriteLine(std::string_view record) {
  if (!file_) return;
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
  char millis[24];
  std::snprintf(millis, sizeof(millis), "%03ld", now.tv_nsec / 1000000);
  // Two clients may share a log (a second start beside the first), and a player's report may mix
  // lines of several runs: each line names its process.
  std::string line = std::string("[") + stamp + "." + millis + " " + std::to_string(getpid()) + "] ";
  line.append(record);
  line += '\n';
  size_t written = std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
  size_ += static_cast<long>(written);
  // Stored with its stamp, so that OpenFile can replay each line exactly as it first stood.
  if (startup_ && startup_lines_.size() < kMaxStartupLines) startup_lines_.push_back(std::move(line));
  if (size_ > max_bytes_) {
    std::fclose(file_);
    file_ = nullptr;
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    OpenFile();
  }
}

}  // namespace components
