#include "base/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "base/message_loop.h"

namespace base {
namespace {

constexpr int kLoopEndedBySignal = 42;
constexpr int kLoopTimedOut = 43;

// Runs the thread's loop, as the client does after its start; a loop nothing ends gives up after
// a while so that a failure shows as a wrong code, not a hang.
int RunLoopWithGuard() {
  MessageLoop loop(MessageLoopKind::kDefault);
  g_timeout_add_seconds(10, [](gpointer) -> gboolean {
    std::_Exit(kLoopTimedOut);
  }, nullptr);
  loop.Run();
  return kLoopEndedBySignal;
}

// Each case runs in a child process of its own: the handlers are process-wide.
TEST(QuitSignals, SignalsBeforeTheLoopRunsEndItOnceItRuns) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          InstallQuitSignals();
          raise(signal_number);  // while the engine would still be starting
          std::_Exit(RunLoopWithGuard());
        },
        ::testing::ExitedWithCode(kLoopEndedBySignal), "")
        << strsignal(signal_number);
  }
}

TEST(QuitSignals, ASignalInsideTheLoopEndsItInOrder) {
  EXPECT_EXIT(
      {
        InstallQuitSignals();
        g_idle_add([](gpointer) -> gboolean {
          raise(SIGTERM);
          return G_SOURCE_REMOVE;
        }, nullptr);
        std::_Exit(RunLoopWithGuard());
      },
      ::testing::ExitedWithCode(kLoopEndedBySignal), "");
}

TEST(QuitSignals, ASecondSignalWhileTheQuitIsPendingEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        InstallQuitSignals();
        raise(SIGINT);
        raise(SIGINT);
        std::_Exit(1);  // still here: the second signal was ignored
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace base
