/*
 * Appends records to a log file, each line stamped with local time to the millisecond and flushed
 * at once. Open truncates a file already larger than max_bytes instead of appending to it.
 */
#include "engine_log.h"

#include <sys/stat.h>

#include <ctime>

namespace components {

bool EngineLog::Open(const std::string& path, long max_bytes) {
  Close();
  struct stat info {};
  bool too_big = stat(path.c_str(), &info) == 0 && info.st_size > max_bytes;
  file_ = std::fopen(path.c_str(), too_big ? "w" : "a");
  return file_ != nullptr;
}

void EngineLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void EngineLog::Write(std::string_view record) {
  if (!file_) return;
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
  // tv_nsec / 1000000 gives milliseconds: 123456789 ns prints as .123.
  std::fprintf(file_, "[%s.%03ld] %.*s\n", stamp, now.tv_nsec / 1000000, static_cast<int>(record.size()),
               record.data());
  std::fflush(file_);
}

}  // namespace components
