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

TEST(PrivateFolder, EverythingInsideBecomesTheUsersAloneAndLinksInsideGoWithoutTheirTargets) {
  test_support::TempFolder temp("vorl-private");
  const std::string& root = temp.path();
  const std::string data = root + "cef_temp/";
  mode_t saved_umask = umask(022);

  // Left by an earlier run with a lax umask, and links planted where the engine writes: one to a file
  // of someone else's, and one to a folder in the engine's own folder's place, deeper down.
  ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((data + "CefLocalStorage").c_str(), 0755), 0);
  std::ofstream(data + "cef.log") << "x";
  std::ofstream(data + "CefLocalStorage/cookies.sqlite") << "x";
  std::ofstream(root + "elsewhere") << "x";
  chmod((data + "CefLocalStorage/cookies.sqlite").c_str(), 0666);
  ASSERT_EQ(symlink((root + "elsewhere").c_str(), (data + "link").c_str()), 0);
  ASSERT_EQ(mkdir((root + "other").c_str(), 0755), 0);
  ASSERT_EQ(symlink((root + "other").c_str(), (data + "CefLocalStorage/IndexedDB").c_str()), 0);

  EXPECT_TRUE(MakeFolderPrivate(data));
  for (const char* link : {"link", "CefLocalStorage/IndexedDB"}) {
    struct stat info {};
    EXPECT_NE(lstat((data + link).c_str(), &info), 0) << link;
  }
  EXPECT_EQ(ModeOf(root + "other"), 0755u);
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

TEST(PrivateFolder, ATreeIsRemovedWithoutFollowingItsLinks) {
  test_support::TempFolder temp("vorl-remove-tree");
  const std::string tree = temp.path() + "bridge/";
  const std::string kept = temp.path() + "kept/";
  ASSERT_EQ(mkdir(kept.c_str(), 0700), 0);
  std::ofstream(kept + "file") << "x";
  ASSERT_EQ(mkdir(tree.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((tree + "deeper").c_str(), 0700), 0);
  std::ofstream(tree + "deeper/libplanted.so") << "x";
  ASSERT_EQ(symlink(kept.c_str(), (tree + "folder-link").c_str()), 0);
  ASSERT_EQ(symlink((kept + "file").c_str(), (tree + "deeper/file-link").c_str()), 0);

  EXPECT_TRUE(RemoveFolderTree(tree));
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_TRUE(std::filesystem::exists(kept + "file"));
  EXPECT_TRUE(RemoveFolderTree(tree)) << "nothing to remove";

  // A link in the tree's own place is left, and so is what it leads to.
  ASSERT_EQ(symlink(kept.c_str(), (temp.path() + "bridge").c_str()), 0);
  EXPECT_FALSE(RemoveFolderTree(tree));
  EXPECT_TRUE(std::filesystem::exists(kept + "file"));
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
