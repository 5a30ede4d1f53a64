/*
 * Wraps descriptors in an owning handle; files are checked by fstat on the open descriptor, so the
 * file checked is the one read.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace base {

ScopedFd::~ScopedFd() {
  if (fd_ >= 0) ::close(fd_);
}

ScopedFd& ScopedFd::operator=(ScopedFd&& other) noexcept {
  if (this != &other) {
    // Closes its own descriptor first; the other is left at -1 so it closes nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

ScopedFd OpenRegularFile(const std::string& path, struct stat* info) {
  ScopedFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return {};
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  if (info) *info = status;
  return fd;
}

ReadStatus ReadRegularFile(const std::string& path, size_t max_size, std::string& out) {
  out.clear();
  struct stat info {};
  ScopedFd fd = OpenRegularFile(path, &info);
  if (!fd.valid()) return ReadStatus::kCannotOpen;
  // Checked before the limit, so an empty file is kEmpty even when max_size is 0.
  if (info.st_size == 0) return ReadStatus::kEmpty;
  if (static_cast<uint64_t>(info.st_size) > max_size) return ReadStatus::kTooLarge;
  out.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // A file that shrank during the read ends the loop early and gives kShortRead.
  if (got != out.size()) {
    out.clear();
    return ReadStatus::kShortRead;
  }
  return ReadStatus::kOk;
}

}  // namespace base
