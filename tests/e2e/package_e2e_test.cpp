// The Debian package unpacked into a folder of the test's own (no system-wide install) and started as
// a player starts it: through its launcher, from a program folder the player may or may not write.
// Either way its web processes load the page bridge and nothing else, whatever was planted for them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "e2e_support.h"
#include "support/files.h"
#include "support/process_tree.h"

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

  // What a compromised web process of an earlier run, or anyone who could write there, leaves for the
  // next: a library and a link to one in the module folder of earlier versions under `data`, a library
  // beside the bridge in the engine folder, and a link in the place of the engine's storage.
  void PlantForWebProcesses(const std::string& data) {
    ASSERT_TRUE(fs::create_directories(data + "/bridge"));
    fs::copy_file(VORL_FOREIGN_MODULE, data + "/bridge/libplanted.so");
    fs::copy_file(VORL_FOREIGN_MODULE, temp_.path() + "libplanted-elsewhere.so");
    fs::create_symlink(temp_.path() + "libplanted-elsewhere.so", data + "/bridge/liblinked.so");
    fs::copy_file(VORL_FOREIGN_MODULE, program_->folder() + "/cef/libplanted.so");
    fs::create_directory(temp_.path() + "storage-elsewhere");
    fs::create_directory_symlink(temp_.path() + "storage-elsewhere", data + "/CefLocalStorage");
  }

  // The environment that has a planted library's constructor leave a mark wherever it runs.
  std::vector<std::string> MarkerEnvironment() const { return {"VORL_FOREIGN_MODULE_MARKER=" + Marker()}; }
  std::string Marker() const { return temp_.path() + "planted-constructor-ran"; }

  void ExpectOnlyThePageBridgeInWebProcesses(const std::string& data) {
    int bridged = 0;
    for (pid_t pid : test_support::Descendants(client_->pid())) {
      if (!test_support::IsWebProcess(pid)) continue;
      const std::string maps = test_support::ReadFile("/proc/" + std::to_string(pid) + "/maps");
      EXPECT_EQ(maps.find("planted"), std::string::npos) << pid;
      EXPECT_EQ(maps.find("linked"), std::string::npos) << pid;
      if (maps.find("/libvorlbridge.so") != std::string::npos) ++bridged;
      // Mapped from the folder made for this run, not from anywhere a web process could have written.
      EXPECT_EQ(maps.find(data + "/"), std::string::npos) << pid;
    }
    EXPECT_GE(bridged, 1) << "no web process maps the page bridge";
    EXPECT_FALSE(fs::exists(Marker())) << test_support::ReadFile(Marker());
    EXPECT_FALSE(fs::exists(data + "/bridge")) << "the folder of earlier versions is gone";
    // The engine's storage is a folder of its own again, and nothing was written through the link.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(data + "/CefLocalStorage")));
    EXPECT_TRUE(fs::is_empty(temp_.path() + "storage-elsewhere"));
  }
};

TEST_F(PackageTest, StartsThroughItsLauncherFromItsOwnFolder) {
  program_->WriteLaunchSettings("u1", "s1", "t1");
  ASSERT_NO_FATAL_FAILURE(PlantForWebProcesses(program_->folder() + "/cef_temp"));
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(MarkerEnvironment()));
  EXPECT_TRUE(Requested(LoginRequest("u1", "s1", "t1")));
  ExpectOnlyThePageBridgeInWebProcesses(program_->folder() + "/cef_temp");
  // The program found its folder from its own file, not from the launcher's: the engine folder and
  // the data are beside the executable, and a folder it may write keeps the data there.
  EXPECT_TRUE(fs::is_directory(program_->folder() + "/cef_temp/CefLocalStorage"));
  EXPECT_FALSE(fs::exists(PlayerDataFolder()));
}

TEST_F(PackageTest, AProgramFolderThePlayerCannotWriteLeavesTheDataInThePlayersFolders) {
  // The launcher of an installation for everyone leaves the launch values in the player's folder.
  WriteLaunchSettingsFile(PlayerConfigFolder() + "/config.ini", "u2", "s2", "t2");
  ASSERT_NO_FATAL_FAILURE(PlantForWebProcesses(PlayerDataFolder()));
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

  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage(MarkerEnvironment(), as_player));
  EXPECT_TRUE(Requested(LoginRequest("u2", "s2", "t2")));
  ExpectOnlyThePageBridgeInWebProcesses(PlayerDataFolder());
  EXPECT_FALSE(fs::exists(program_->folder() + "/cef_temp"));
  EXPECT_EQ(ModeOf(PlayerDataFolder()), 0700u);
  EXPECT_EQ(ModeOf(PlayerDataFolder() + "/cef.log"), 0600u);
  EXPECT_TRUE(fs::is_directory(PlayerDataFolder() + "/CefLocalStorage"));
  EXPECT_NE(EngineLog().find("engine started"), std::string::npos);

  client_.reset();
  e2e::Run("chmod -R u+w " + Quote(root));
}

}  // namespace
