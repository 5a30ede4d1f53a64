// The Debian package unpacked into a folder of the test's own (no system-wide install) and started as
// a player starts it: through its launcher, from a program folder the player may or may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_config.h"
#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

std::string LoginRequest(const std::string& uid, const std::string& filename, const std::string& token) {
  return std::string(build_config::kAccessAddress) + "&uid=" + uid + "&suid=" + filename + "&token=" + token;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class PackageTest : public ClientFixture {
 protected:
  PackageTest() : ClientFixture("vorl-package") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSite(DemoSiteOptions()));
    program_ = InstalledProgram::FromPackage(VORL_TEST_PACKAGE, temp_.path(), VORL_PACKAGE_PROGRAM_DIR,
                                             VORL_PACKAGE_LAUNCHER);
    ASSERT_FALSE(HasFailure());
  }

  bool Requested(const std::string& url) {
    return site_->WaitForRequest([&](const demo::RequestRecord& r) { return r.url == url; }, 20s).has_value();
  }
};

TEST_F(PackageTest, StartsThroughItsLauncherFromItsOwnFolder) {
  program_->WriteLaunchSettings("u1", "s1", "t1");
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  EXPECT_TRUE(Requested(LoginRequest("u1", "s1", "t1")));
  // The program found its folder from its own file, not from the launcher's: the engine folder and
  // the data are beside the executable, and a folder it may write keeps the data there.
  EXPECT_TRUE(fs::is_directory(program_->folder() + "/cef_temp/CefLocalStorage"));
  EXPECT_FALSE(fs::exists(PlayerDataFolder()));
}

TEST_F(PackageTest, AProgramFolderThePlayerCannotWriteLeavesTheDataInThePlayersFolders) {
  // The launcher of an installation for everyone leaves the launch values in the player's folder.
  WriteLaunchSettingsFile(PlayerConfigFolder() + "/config.ini", "u2", "s2", "t2");
  const std::string root = temp_.path() + "root";
  ASSERT_EQ(e2e::Run("chmod -R a-w " + Quote(root)).exit_code, 0);
  // Root writes anywhere: the client then runs as an ordinary user in a user namespace of its own,
  // which sees the test's files as that user's and the unpacked package as not writable.
  std::vector<std::string> as_player;
  if (geteuid() == 0) {
    as_player = {"/usr/bin/unshare", "--user", "--map-user=1000", "--map-group=1000"};
    if (e2e::Run("/usr/bin/unshare --user --map-user=1000 --map-group=1000 true 2>&1").exit_code != 0) {
      e2e::Run("chmod -R u+w " + Quote(root));
      GTEST_SKIP() << "this machine makes no user namespaces, and root would write any folder";
    }
  }

  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage({}, as_player));
  EXPECT_TRUE(Requested(LoginRequest("u2", "s2", "t2")));
  EXPECT_FALSE(fs::exists(program_->folder() + "/cef_temp"));
  EXPECT_EQ(ModeOf(PlayerDataFolder()), 0700u);
  EXPECT_EQ(ModeOf(PlayerDataFolder() + "/cef.log"), 0600u);
  EXPECT_TRUE(fs::is_directory(PlayerDataFolder() + "/CefLocalStorage"));
  EXPECT_NE(EngineLog().find("engine started"), std::string::npos);

  client_.reset();
  e2e::Run("chmod -R u+w " + Quote(root));
}

}  // namespace
