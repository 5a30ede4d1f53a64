#include "components/engine/engine_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace components {

bool EngineLog::Open(const std::string& path, long max_bytes) {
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
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) return false;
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
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    return OpenFile();
  }
  return true;
}

void EngineLog::Close() {
  std::lock_guard lock(mutex_);
  quiet_timer_.Reset();
  WriteRepeatCount();
  last_record_.clear();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool EngineLog::IsOpen() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void EngineLog::Write(std::string_view record) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  if (!last_record_.empty() && record == last_record_) {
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
  int written = std::fprintf(file_, "[%s.%03ld] %.*s\n", stamp, now.tv_nsec / 1000000,
                             static_cast<int>(record.size()), record.data());
  std::fflush(file_);
  if (written > 0) size_ += written;
  if (size_ > max_bytes_) {
    std::fclose(file_);
    file_ = nullptr;
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    OpenFile();
  }
}

}  // namespace components
