#include "private_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regular_file.h"

namespace base {
namespace {

int Restrict(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_SL || type == FTW_SLN) {
    unlink(path);
    return 0;
  }
  // Opened without following a link that may have replaced the entry since the walk saw it, and
  // changed through the descriptor.
  ScopedFd fd(open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.valid() && fstat(fd.get(), &info) == 0) fchmod(fd.get(), S_ISDIR(info.st_mode) ? 0700 : 0600);
  return 0;
}

int Remove(const char* path, const struct stat*, int, struct FTW*) {
  // Every entry is seen after what it holds (FTW_DEPTH), and a link as the link (FTW_PHYS).
  return remove(path) == 0 || errno == ENOENT ? 0 : 1;
}

std::string WithoutTrailingSeparators(std::string path) {
  // A trailing "/" would have an open or a walk follow a link in the folder's own place.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool MakeFolderPrivate(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
  const std::string path = WithoutTrailingSeparators(folder);
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || info.st_uid != geteuid()) return false;
  nftw(path.c_str(), Restrict, 16, FTW_PHYS);
  return true;
}

bool RemoveFolderTree(const std::string& folder) {
  const std::string path = WithoutTrailingSeparators(folder);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return false;
  return nftw(path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

}  // namespace base
