#include "quit_signals.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "message_loop.h"

namespace base {
namespace {

// The handler may only touch these: it interrupts whatever the thread was doing.
volatile sig_atomic_t quit_pending = 0;
int wake_pipe[2] = {-1, -1};

void OnQuitSignal(int) {
  if (quit_pending) _exit(0);
  quit_pending = 1;
  int saved_errno = errno;
  // The pipe wakes the loop; a full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] ssize_t written = write(wake_pipe[1], "q", 1);
  errno = saved_errno;
}

gboolean OnWake(gint fd, GIOCondition, gpointer) {
  char drained[64];
  while (read(fd, drained, sizeof(drained)) > 0) {
  }
  if (MessageLoop::Current()) {
    PostQuitMessage(0);
  } else {
    // Only a start-up message box runs the context before the UI thread's loop exists, and
    // nothing has been started yet that would need an orderly stop.
    _exit(0);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void InstallQuitSignals() {
  if (wake_pipe[0] >= 0) return;
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
  g_unix_fd_add(wake_pipe[0], G_IO_IN, OnWake, nullptr);
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

}  // namespace base
