#include "base/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace base {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(PrivateFolder, EverythingInsideBecomesTheUsersAloneAndLinksStayUntouched) {
  test_support::TempFolder temp("vorl-private");
  const std::string& root = temp.path();
  const std::string data = root + "cef_temp/";
  mode_t saved_umask = umask(022);

  // Left by an earlier run with a lax umask, and a link to a file of someone else's.
  ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((data + "CefLocalStorage").c_str(), 0755), 0);
  std::ofstream(data + "cef.log") << "x";
  std::ofstream(data + "CefLocalStorage/cookies.sqlite") << "x";
  std::ofstream(root + "elsewhere") << "x";
  chmod((data + "CefLocalStorage/cookies.sqlite").c_str(), 0666);
  ASSERT_EQ(symlink((root + "elsewhere").c_str(), (data + "link").c_str()), 0);

  EXPECT_TRUE(MakeFolderPrivate(data));
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(data + "CefLocalStorage"), 0700u);
  EXPECT_EQ(ModeOf(data + "cef.log"), 0600u);
  EXPECT_EQ(ModeOf(data + "CefLocalStorage/cookies.sqlite"), 0600u);
  EXPECT_EQ(ModeOf(root + "elsewhere"), 0644u);

  // Made anew, it is private from the start.
  std::filesystem::remove_all(data);
  EXPECT_TRUE(MakeFolderPrivate(data + "deeper/"));
  EXPECT_EQ(ModeOf(data + "deeper"), 0700u);

  std::ofstream(root + "file") << "x";
  EXPECT_FALSE(MakeFolderPrivate(root + "file/cef_temp/"));
  umask(saved_umask);
}

TEST(PrivateFolder, ALinkInTheFoldersPlaceIsRefusedAndItsTargetLeftAlone) {
  test_support::TempFolder temp("vorl-private-link");
  const std::string target = temp.path() + "elsewhere";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  ASSERT_EQ(chmod(target.c_str(), 0755), 0);
  std::ofstream(target + "/file") << "x";
  chmod((target + "/file").c_str(), 0644);
  ASSERT_EQ(symlink(target.c_str(), (temp.path() + "data").c_str()), 0);

  // Written with and without the trailing "/", which would resolve the link on its own.
  for (const char* name : {"data", "data/"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(MakeFolderPrivate(temp.path() + name));
    EXPECT_EQ(ModeOf(target), 0755u);
    EXPECT_EQ(ModeOf(target + "/file"), 0644u);
  }
}

}  // namespace
}  // namespace base
