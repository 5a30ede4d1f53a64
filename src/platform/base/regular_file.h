#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace base {

// A file descriptor, closed with the object.
class ScopedFd {
 public:
  ScopedFd() = default;
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd();
  ScopedFd(ScopedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ScopedFd& operator=(ScopedFd&& other) noexcept;
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens `path` for reading only when it names a regular file. Every file the program reads comes from
// outside, and something else in its place must not stall the UI thread: a FIFO would block the open
// until a writer came, a terminal could become ours, a device could hand out bytes without end. So the
// open never waits, and anything that is not a regular file counts as missing (an invalid result).
// `info`, when given, receives the file's status.
ScopedFd OpenRegularFile(const std::string& path, struct stat* info = nullptr);

enum class ReadStatus { kOk, kCannotOpen, kEmpty, kTooLarge, kShortRead };

// Reads a whole regular file of at most `max_size` bytes into `out` (left empty unless kOk).
ReadStatus ReadRegularFile(const std::string& path, size_t max_size, std::string& out);

}  // namespace base
