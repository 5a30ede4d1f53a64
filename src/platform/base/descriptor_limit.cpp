/*
 * Raises the soft descriptor limit to the hard one and reports the limit in force, and checks
 * headroom by counting the entries of /proc/self/fd against the soft limit.
 */
#include "descriptor_limit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cstdint>

namespace base {

std::optional<size_t> RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // On failure `limit` keeps the old soft value, so the answer is the limit actually in force.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(limit.rlim_cur);
}

bool HasDescriptorsToSpare(size_t needed) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur == RLIM_INFINITY) return true;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return false;
  size_t open = 0;
  while (const dirent* entry = readdir(folder)) {
    // Skips "." and "..", which are not descriptors.
    if (entry->d_name[0] != '.') ++open;
  }
  closedir(folder);
  // The count includes the folder's own descriptor, closed since: one more than are open now.
  return open - 1 + needed <= static_cast<size_t>(limit.rlim_cur);
}

}  // namespace base
