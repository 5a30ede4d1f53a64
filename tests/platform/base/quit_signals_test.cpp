#include "base/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "base/message_loop.h"
#include "base/scoped_source.h"

namespace base {
namespace {

constexpr int kLoopEndedBySignal = 42;
constexpr int kLoopTimedOut = 43;

// Runs the thread's loop, as the client does after its start; a loop nothing ends gives up after
// a while so that a failure shows as a wrong code, not a hang.
int RunLoopWithGuard() {
  MessageLoop loop(MessageLoopKind::kDefault);
  ScopedSource guard = ScopedSource::Timeout(std::chrono::seconds(10), [] { std::_Exit(kLoopTimedOut); });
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
        ScopedSource in_the_loop = ScopedSource::Idle([] { raise(SIGTERM); });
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
