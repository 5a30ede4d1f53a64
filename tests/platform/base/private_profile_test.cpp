/*
 * Checks ReadPrivateProfileString, which reads one key from one section of an INI-style file. It
 * returns the value as UTF-8, capped at a number of UTF-16 units, and an empty string on any
 * failure. The fixture writes raw bytes to config.ini in a fresh temporary folder and reads from
 * section "vorl". The cases cover the parsing rules, the length cap, and files that are missing,
 * malformed, huge, read-only or not regular.
 */
#include "base/private_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/files.h"

namespace base {
namespace {

class PrivateProfile : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) {
    // Binary mode with truncation makes each write replace the file byte for byte, with NULs and
    // CRs intact.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read(std::string_view key, size_t max_units = 255) {
    return ReadPrivateProfileString(path_, "vorl", key, max_units);
  }
  test_support::TempFolder folder_{"vorl-profile"};
  // path_ is declared after folder_, so it is built from a folder that already exists.
  const std::string path_ = folder_.path() + "config.ini";
};

TEST_F(PrivateProfile, FollowsTheClassicReadingRules) {
  // Each case is a whole file and the uid value expected from it. Names match regardless of case,
  // and blanks around names and values are trimmed. One matching pair of quotes is stripped. Only
  // the first section named vorl, and the first uid in it, count.
  struct Case {
    const char* name;
    std::string file;
    std::string expected;
  } cases[] = {
      {"plain", "[vorl]\nuid=u1\n", "u1"},
      {"case of names", "[VoRL]\nUID=u1\n", "u1"},
      {"blanks", "  [ vorl ]  \r\n  uid \t=  \t u1 x \t\r\n", "u1 x"},
      {"double quotes", "[vorl]\nuid=\"  u1 \"\n", "  u1 "},
      {"single quotes", "[vorl]\nuid='u1'\n", "u1"},
      {"unmatched quotes stay", "[vorl]\nuid=\"u1'\n", "\"u1'"},
      {"first key wins", "[vorl]\nuid=one\nuid=two\n", "one"},
      {"first section wins", "[vorl]\nx=1\n[other]\nuid=no\n[vorl]\nuid=late\n", ""},
      {"other section", "[other]\nuid=u1\n", ""},
      {"before any section", "uid=u1\n[vorl]\n", ""},
      {"empty value", "[vorl]\nuid=\nfilename=f\n", ""},
      {"CR line ends", "[vorl]\ruid=u1\rtoken=t\r", "u1"},
      {"no final line end", "[vorl]\nuid=u1", "u1"},
      {"value stops at NUL", std::string("[vorl]\nuid=ab\0cd\n", 17), "ab"},
      {"key prefix is another key", "[vorl]\nuidx=1\nuid=2\n", "2"},
      {"UTF-8 mark", "\xEF\xBB\xBF[vorl]\nuid=\xE4\xB8\xAD\n", "\xE4\xB8\xAD"},
      {"ill-formed after UTF-8 mark", "\xEF\xBB\xBF[vorl]\nuid=a\xC3\n", ""},
      {"UTF-16LE", std::string("\xFF\xFE[\0v\0o\0r\0l\0]\0\n\0u\0i\0d\0=\0-N\n\0", 28), "\xE4\xB8\xAD"},
      {"UTF-16BE", std::string("\xFE\xFF\0[\0v\0o\0r\0l\0]\0\n\0u\0i\0d\0=N-\0\n", 28), "\xE4\xB8\xAD"},
  };
  // Write truncates every time, so no case sees leftovers from the one before.
  for (const auto& c : cases) {
    Write(c.file);
    EXPECT_EQ(Read("uid"), c.expected) << c.name;
  }
}

TEST_F(PrivateProfile, CutsValuesTo255UnitsWithoutSplittingAPair) {
  // 255 units is Read's default cap. A 256-unit value loses exactly its last character.
  std::string exact(255, 'x'), longer(256, 'y');
  Write("[vorl]\nuid=" + exact + "\nfilename=" + longer + "\n");
  EXPECT_EQ(Read("uid"), exact);
  EXPECT_EQ(Read("filename"), longer.substr(0, 255));

  // 254 units, then a character that takes two: the pair would straddle the limit.
  Write("[vorl]\ntoken=" + std::string(254, 'z') + "\xF0\x9F\x98\x80" + "\n");
  // 254 units plus a two-unit pair would make 256, past the cap of 255. The whole pair is dropped
  // rather than keeping half of it.
  EXPECT_EQ(Read("token"), std::string(254, 'z'));
  // A quoted value longer than the head kept in memory still loses its opening quote.
  Write("[vorl]\ntoken=\"" + std::string(100000, 'q') + "\"\n");
  // 100000 characters lie far past the cap. The answer is 255 q's with no quote in front.
  EXPECT_EQ(Read("token"), std::string(255, 'q'));
}

TEST_F(PrivateProfile, BadFilesGiveEmptyValuesAndAreNeverWritten) {
  EXPECT_EQ(Read("uid"), "") << "missing file";
  Write("");
  EXPECT_EQ(Read("uid"), "") << "empty file";
  std::string binary;
  // 4096 bytes of fixed noise. Whatever they parse as, no uid value may come out.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  Write(binary);
  EXPECT_EQ(Read("uid"), "") << "binary";
  // A 3 MiB key line is followed by 2 MiB of blanks before the value. The reader must get past
  // lines of any length, and trimming still has to find u1.
  Write("[vorl]\n" + std::string(3 << 20, 'k') + "=v\nuid=" + std::string(2 << 20, ' ') + "u1\n");
  EXPECT_EQ(Read("uid"), "u1") << "megabyte lines";
  Write("\xFF\xFE[\0v");  // truncated UTF-16
  EXPECT_EQ(Read("uid"), "");

  // The read must leave the file untouched. It is made read-only, then its modification time, to
  // the nanosecond, and its size are compared before and after.
  struct stat before {};
  Write("[vorl]\nuid=u1\n");
  chmod(path_.c_str(), 0444);
  stat(path_.c_str(), &before);
  EXPECT_EQ(Read("uid"), "u1") << "a read-only file is fine";
  struct stat after {};
  stat(path_.c_str(), &after);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_size, after.st_size);

  // The path is replaced by a folder, which must read as empty. The folder is removed again so
  // that mkfifo can take the name.
  unlink(path_.c_str());
  mkdir(path_.c_str(), 0755);
  EXPECT_EQ(Read("uid"), "") << "a folder named config.ini";
  rmdir(path_.c_str());

  // Nobody ever writes to it: a reader that waited for a writer would never come back.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  EXPECT_EQ(Read("uid"), "") << "a FIFO named config.ini";
}

}  // namespace
}  // namespace base
