#pragma once

// What the tests and benchmarks read of running processes, from /proc: who is whose child, what each
// one costs in memory and CPU, and which of them are the engine's web processes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The processes below `root` (not `root` itself), by their parents in /proc/<pid>/stat.
std::vector<pid_t> Descendants(pid_t root);

// The short command name of /proc/<pid>/stat ("WebKitWebProces", cut to 15 characters by the kernel);
// empty when the process is gone.
std::string CommandName(pid_t pid);
bool IsWebProcess(pid_t pid);
// The engine's web processes below `root`.
std::vector<pid_t> WebProcesses(pid_t root);
bool IsZombie(pid_t pid);

// Proportional set size in KiB; 0 when the process is gone.
long PssKiB(pid_t pid);
// The proportional set sizes of a program's own process, of its web processes and of its whole tree.
struct TreeMemory {
  double own_mib = 0;
  double web_mib = 0;
  double tree_mib = 0;
};
TreeMemory WeighTree(pid_t root);
// User and system CPU time spent so far, in seconds; 0 when the process is gone.
double CpuSeconds(pid_t pid);

}  // namespace test_support
