/*
 * Checks ReadRegularFile, which fills an output string only when the path leads, through symlinks,
 * to a regular file no larger than a byte limit. The outcome is reported as a ReadStatus. On a
 * failure the output is cleared, even if it held earlier text.
 */
#include "base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace base {
namespace {

class RegularFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) { return temp_.Write(name, bytes); }
  test_support::TempFolder temp_{"vorl-regular"};
  // folder_ is a reference into temp_, which is declared first, so it refers to an already
  // constructed member.
  const std::string& folder_ = temp_.path();
};

TEST_F(RegularFile, OnlyRegularFilesAreRead) {
  const std::string file = Write("file", "abc");
  ASSERT_EQ(symlink(file.c_str(), (folder_ + "link").c_str()), 0);
  // No process ever opens the FIFO for writing, so a plain open would block. It must come back as
  // kCannotOpen instead.
  ASSERT_EQ(mkfifo((folder_ + "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((folder_ + "folder").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::string path;
    ReadStatus expected;
  } cases[] = {
      {"regular file", file, ReadStatus::kOk},
      {"symlink to a regular file", folder_ + "link", ReadStatus::kOk},
      {"missing", folder_ + "missing", ReadStatus::kCannotOpen},
      {"FIFO without a writer", folder_ + "fifo", ReadStatus::kCannotOpen},
      {"folder", folder_ + "folder", ReadStatus::kCannotOpen},
      {"endless device", "/dev/zero", ReadStatus::kCannotOpen},
      {"terminal-like device", "/dev/tty", ReadStatus::kCannotOpen},
  };
  for (const auto& c : cases) {
    // Starting from "stale" shows that the output is overwritten or cleared, never appended to.
    std::string out = "stale";
    EXPECT_EQ(ReadRegularFile(c.path, 100, out), c.expected) << c.name;
    EXPECT_EQ(out, c.expected == ReadStatus::kOk ? "abc" : "") << c.name;
  }
}

// The limit is inclusive. Ten bytes with a limit of 10 read fine; eleven give kTooLarge and an
// empty output. An empty file has a status of its own.
TEST_F(RegularFile, SizeIsBounded) {
  std::string out;
  EXPECT_EQ(ReadRegularFile(Write("empty", ""), 10, out), ReadStatus::kEmpty);
  EXPECT_EQ(ReadRegularFile(Write("exact", "0123456789"), 10, out), ReadStatus::kOk);
  EXPECT_EQ(out, "0123456789");
  EXPECT_EQ(ReadRegularFile(Write("over", "0123456789A"), 10, out), ReadStatus::kTooLarge);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace base
