/*
 * Tests for `LanguageTable`: parsing key=text lines, the fixed-size pieces long lines are read in,
 * and `Load` emptying the table before it reads.
 */
#include "skin/language_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/files.h"

namespace skin {
namespace {

TEST(LanguageTable, LinesNeedExactlyAKeyAndAText) {
  LanguageTable table;
  // Traced: the byte-order mark stays part of the first key, and "[section]" has no "=". Splitting
  // at "=" must give exactly two non-empty pieces, so "double==two" is kept but "a=b=c",
  // "trailing=", "=leading" and "comment;key=x" are not. Spaces, tabs and control bytes are
  // trimmed, and a later "title" replaces the earlier one.
  table.Parse(
      "\xEF\xBB\xBF" "first=kept under a key with the mark\r\n"
      "[section]\r\n"
      "  title =  Vorl  \r\n"
      "double==two\n"
      "a=b=c\n"
      "trailing=\n"
      "=leading\n"
      "comment;key=x\n"
      "spaced key = spaced text\n"
      "multi=one\\ntwo\\rthree\\\\n\\t\n"
      "title=replaced\n"
      "\x01\x1D tabbed\t=\tvalue\x1D\n"
      "bad=\xFF\xFE\n");
  struct {
    std::string_view key;
    std::string_view text;
  } cases[] = {
      {"first", ""},
      {"\xEF\xBB\xBF" "first", "kept under a key with the mark"},
      {"title", "replaced"},
      {"double", "two"},
      {"a", ""},
      {"trailing", ""},
      {"leading", ""},
      {"comment;key", ""},
      {"comment", ""},
      {"spaced key", "spaced text"},
      {"multi", "one\ntwo\rthree\\\n\\t"},
      {"tabbed", "value"},
      {"bad", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(table.Text(c.key), c.text) << c.key;
  // Seven keys are stored: the marked first key, title, double, spaced key, multi, tabbed and bad.
  EXPECT_EQ(table.size(), 7u);
}

TEST(LanguageTable, LongLinesAreReadInPiecesOf4095Bytes) {
  LanguageTable table;
  std::string long_text(5000, 'x');
  // The first 4095-byte piece is "k=" plus 4093 x, so k keeps 4093 characters; the rest of that
  // line is a piece with no "=". A key of 4095 a's fills a whole piece, so "=b" is read alone.
  table.Parse("k=" + long_text + "\r\nafter=1\n" + std::string(4095, 'a') + "=b\n");
  EXPECT_EQ(table.Text("k"), long_text.substr(0, 4093));  // the rest is a piece without "="
  EXPECT_EQ(table.Text("after"), "1");
  EXPECT_EQ(table.size(), 2u);  // "=b" alone is no line
}

TEST(LanguageTable, LoadingEmptiesTheTableFirst) {
  test_support::TempFolder dir{"vorl-skin"};
  dir.Write("strings.ini", "a=1\n");
  LanguageTable table;
  EXPECT_TRUE(table.Load(dir.path() + "strings.ini"));
  EXPECT_EQ(table.Text("a"), "1");
  EXPECT_FALSE(table.Load(dir.path() + "missing.ini"));
  EXPECT_EQ(table.size(), 0u);
  EXPECT_TRUE(table.Load(dir.path() + "strings.ini"));
  // A FIFO at the path must still fail to load, and the table is left empty as with a missing
  // file.
  ASSERT_EQ(mkfifo((dir.path() + "fifo.ini").c_str(), 0600), 0);
  EXPECT_FALSE(table.Load(dir.path() + "fifo.ini"));
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
}  // namespace skin
