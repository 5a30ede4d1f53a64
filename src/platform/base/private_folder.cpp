#include "private_folder.h"

#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regular_file.h"

namespace base {
namespace {

int Restrict(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_SL || type == FTW_SLN) return 0;
  // Opened without following a link that may have replaced the entry since the walk saw it, and
  // changed through the descriptor.
  ScopedFd fd(open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.valid() && fstat(fd.get(), &info) == 0) fchmod(fd.get(), S_ISDIR(info.st_mode) ? 0700 : 0600);
  return 0;
}

}  // namespace

bool MakeFolderPrivate(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
  // A trailing "/" would have the open below follow a link in the folder's own place.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || info.st_uid != geteuid()) return false;
  nftw(path.c_str(), Restrict, 16, FTW_PHYS);
  return true;
}

}  // namespace base
