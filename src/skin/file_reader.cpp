/*
 * Reads a whole regular file into a string with POSIX calls, sizing the buffer from fstat and
 * reporting the outcome as a ReadStatus. FileDescriptor closes the descriptor on every return
 * path.
 */
#include "skin/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace skin::internal {
namespace {

// Owns one descriptor for the length of a read and closes it in the destructor. Copying is deleted
// so the descriptor is not closed twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, size_t max_size, std::string& out) {
  // Cleared first, so every status other than kOk leaves `out` empty.
  out.clear();
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return ReadStatus::kCannotOpen;
  struct stat info;
  // A folder opens for reading here but is not a file a skin can name.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadStatus::kCannotOpen;
  if (info.st_size == 0) return ReadStatus::kEmpty;
  if (static_cast<uint64_t>(info.st_size) > max_size) return ReadStatus::kTooLarge;
  out.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  // read may return fewer bytes than asked. The loop retries after EINTR and stops at end of file
  // (0) or on any other error.
  while (got < out.size()) {
    ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // A file that shrank after fstat, or a failed read, leaves `got` short of the size fstat gave.
  if (got != out.size()) {
    out.clear();
    return ReadStatus::kShortRead;
  }
  return ReadStatus::kOk;
}

}  // namespace skin::internal
