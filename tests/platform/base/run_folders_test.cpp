/*
 * Checks ChooseRunFolders, which decides where engine data and the launch settings live. They go
 * either beside the program, as cef_temp/ and config.ini, or under the player's data and config
 * folders in a subfolder named after the game. Also checks IsWritableFolder, which asks whether
 * the process's permissions allow writing into a folder. The choice cases are parameterised and
 * named after their what text.
 */
#include "base/run_folders.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/case_name.h"
#include "support/files.h"

namespace base {
namespace {

// writable is what ChooseRunFolders is told about the program folder. The two settings flags place
// a config.ini beforehand. The expect flags pick the paths beside the program or the player's.
struct Case {
  const char* what;
  bool writable;
  bool settings_beside;
  bool settings_in_player_config;
  bool expect_data_beside;
  bool expect_settings_beside;
};

class RunFoldersChoice : public testing::TestWithParam<Case> {};

// Across the table, a writable program folder keeps both beside the program. A read-only one
// always puts data in the player's folder. It reads settings beside the program only when a
// config.ini is there, and otherwise names the player's path whether or not that file exists.
TEST_P(RunFoldersChoice, PicksTheFoldersOfTheProgramOrOfThePlayer) {
  const Case& c = GetParam();
  test_support::TempFolder temp("vorl-run-folders");
  const std::string program = temp.path() + "program/";
  const PlayerFolders player{temp.path() + "data", temp.path() + "config"};
  if (c.settings_beside) temp.Write("program/config.ini", "[vorl]\nuid=beside\n");
  if (c.settings_in_player_config) temp.Write("config/Game Name/config.ini", "[vorl]\nuid=player\n");

  RunFolders folders = ChooseRunFolders(program, c.writable, player, "Game Name");
  EXPECT_EQ(folders.engine_data, c.expect_data_beside ? program + "cef_temp/" : temp.path() + "data/Game Name/");
  EXPECT_EQ(folders.launch_settings, c.expect_settings_beside ? program + "config.ini"
                                                              : temp.path() + "config/Game Name/config.ini");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunFoldersChoice,
    testing::Values(
        Case{"a writable folder keeps everything beside the program", true, true, true, true, true},
        Case{"a writable folder without settings still reads beside the program", true, false, true, true, true},
        Case{"a read-only folder reads the settings beside the program first", false, true, true, false, true},
        Case{"a read-only folder without settings reads the players", false, false, true, false, false},
        Case{"a read-only folder with no settings anywhere names the players", false, false, false, false, false}),
    test_support::NameByWhat());

// Whether `folder` is writable for a process held to its permissions: root is not, so for root the
// question is asked by a child that has become the unprivileged user "nobody".
bool WritableForAnOrdinaryUser(const std::string& folder) {
  if (geteuid() != 0) return IsWritableFolder(folder);
  // The child answers by exit code: 1 for writable, 0 for not, 2 if it could not drop its
  // privileges. The parent counts anything other than a normal exit with 1 as not writable.
  pid_t child = fork();
  if (child == 0) {
    constexpr gid_t kNobody = 65534;
    // Supplementary groups go first, then the group, then the user. Once the user id is dropped,
    // the process could no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(2);
    }
    _exit(IsWritableFolder(folder) ? 1 : 0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(RunFolders, AFolderIsWritableOnlyWhenItsPermissionsLetThePlayerWrite) {
  test_support::TempFolder temp("vorl-writable");
  // Everyone may pass through; what each folder lets them do is its own mode.
  ASSERT_EQ(chmod(temp.path().c_str(), 0755), 0);
  const std::string open = temp.path() + "open";
  const std::string locked = temp.path() + "locked";
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  // Mode 0555 denies writing to everyone but root, which is why the check runs as an ordinary
  // user.
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);

  EXPECT_TRUE(WritableForAnOrdinaryUser(open));
  EXPECT_FALSE(WritableForAnOrdinaryUser(locked));
  EXPECT_FALSE(IsWritableFolder(temp.path() + "missing"));
  // Owner write is given back so the temporary folder can be removed afterwards.
  chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace base
