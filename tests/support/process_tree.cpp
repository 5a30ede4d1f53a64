/*
 * Reads /proc text files through ReadFile, so a process that has gone yields an empty string and
 * each reader falls back to its empty or zero answer. Descendants scans every process once into a
 * parent-to-child map, then walks it breadth-first from the root. The memory and CPU readers build
 * on it and on the stat fields after the command name.
 */
#include "support/process_tree.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "support/files.h"

namespace test_support {
namespace {

std::string ProcFile(pid_t pid, const char* name) { return ReadFile("/proc/" + std::to_string(pid) + "/" + name); }

// The fields of /proc/<pid>/stat after the command name, which is in parentheses and may hold spaces
// or parentheses of its own; empty when the process is gone.
std::string FieldsAfterName(const std::string& stat) {
  // The name may itself hold ')', so the last one ends it.
  size_t close = stat.rfind(')');
  return close == std::string::npos ? std::string() : stat.substr(close + 1);
}

}  // namespace

std::vector<pid_t> Descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      // Non-numeric entries such as "self" give 0 and are skipped.
      pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      char state = 0;
      int parent = 0;
      // After the name come the state and then the parent pid.
      if (std::sscanf(FieldsAfterName(ProcFile(pid, "stat")).c_str(), " %c %d", &state, &parent) == 2) {
        children.emplace(parent, pid);
      }
    }
    closedir(proc);
  }
  std::vector<pid_t> tree{root};
  // The list grows while it is walked, so an index is used because push_back can invalidate
  // iterators. The order is breadth-first: children, then grandchildren.
  for (size_t i = 0; i < tree.size(); ++i) {
    auto [begin, end] = children.equal_range(tree[i]);
    for (auto it = begin; it != end; ++it) tree.push_back(it->second);
  }
  // The root was only the starting point and is not returned.
  tree.erase(tree.begin());
  return tree;
}

std::string CommandName(pid_t pid) {
  const std::string stat = ProcFile(pid, "stat");
  size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return stat.substr(open + 1, close - open - 1);
}

// Any process whose command line contains the name anywhere, in arguments too, counts.
bool IsWebProcess(pid_t pid) { return ProcFile(pid, "cmdline").find("WebKitWebProcess") != std::string::npos; }

std::vector<pid_t> WebProcesses(pid_t root) {
  std::vector<pid_t> found;
  for (pid_t pid : Descendants(root)) {
    if (IsWebProcess(pid)) found.push_back(pid);
  }
  return found;
}

bool IsZombie(pid_t pid) {
  char state = 0;
  return std::sscanf(FieldsAfterName(ProcFile(pid, "stat")).c_str(), " %c", &state) == 1 && state == 'Z';
}

long PssKiB(pid_t pid) {
  std::istringstream rollup(ProcFile(pid, "smaps_rollup"));
  for (std::string line; std::getline(rollup, line);) {
    // atol skips the spaces after "Pss:" and stops at " kB".
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return 0;
}

TreeMemory WeighTree(pid_t root) {
  const long own_kib = PssKiB(root);
  long web_kib = 0, tree_kib = own_kib;
  for (pid_t member : Descendants(root)) {
    const long kib = PssKiB(member);
    tree_kib += kib;
    if (IsWebProcess(member)) web_kib += kib;
  }
  // KiB divided by 1024 gives MiB; the tree total includes the root's own size.
  return {own_kib / 1024.0, web_kib / 1024.0, tree_kib / 1024.0};
}

double CpuSeconds(pid_t pid) {
  // After the name: state, then 10 fields up to utime and stime (fields 14 and 15 of the whole line).
  std::istringstream fields(FieldsAfterName(ProcFile(pid, "stat")));
  std::string skipped;
  // Skips 11 fields, the state (field 3) through field 13, so the next two read are utime and
  // stime.
  for (int i = 0; i < 11 && fields >> skipped; ++i) {
  }
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return 0;
  // The times are in clock ticks; for example, 250 ticks at 100 per second is 2.5 s.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace test_support
