// The program as a user starts it, with hostile files in its folder and signals from its session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e_support.h"

namespace e2e {
namespace {

TEST(StartSignalsE2E, AFifoAsLaunchSettingsStopsNothingAndSigtermEndsTheClient) {
  test_support::TempFolder temp("vorl-e2e-signals");
  InstalledProgram program(VORL_PROGRAM_DIR, temp.path());
  const std::string settings = program.folder() + "/config.ini";
  unlink(settings.c_str());
  ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);  // no one ever writes to it

  ChildProcess client({program.executable()}, {}, temp.path(), temp.path() + "client.log");
  ASSERT_GT(client.pid(), 0);
  ASSERT_TRUE(XWindow::WaitFor(client.pid(), "Game_start", 20s)) << "the start window never showed";

  const Clock::time_point asked = Clock::now();
  ASSERT_EQ(kill(client.pid(), SIGTERM), 0);
  std::optional<int> code = client.WaitForExit(10s);
  ASSERT_TRUE(code) << "the client outlived SIGTERM";
  EXPECT_EQ(*code, 0);
  EXPECT_LT(Clock::now() - asked, 10s);
}

}  // namespace
}  // namespace e2e
