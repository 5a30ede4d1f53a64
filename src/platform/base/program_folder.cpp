/*
 * Resolves the executable's folder once, from the /proc/self/exe link, and caches it for the
 * process.
 */
#include "program_folder.h"

#include <unistd.h>

#include <climits>

namespace base {

const std::string& ProgramFolder() {
  static const std::string folder = [] {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // An unreadable link falls back to the working folder.
    if (length <= 0) return std::string("./");
    std::string exe(path, static_cast<size_t>(length));
    return exe.substr(0, exe.rfind('/') + 1);
  }();
  return folder;
}

}  // namespace base
