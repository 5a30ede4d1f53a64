/*
 * Tests the skin XML reader end to end: ParseXml on text, ParseSkinBytes on raw file bytes, and
 * LoadSkinFile on files on disk. The tests walk the parsed tree through first_child and
 * next_sibling and read attributes by index and by name. They also check what goes wrong: each
 * error's text, file, 1-based line and column, byte offset and excerpt; the nesting limit; the
 * byte order mark and UTF-8 checks; the size bounds; and files that cannot be opened.
 */
#include "skin/xml_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace skin {
namespace {

// Collects the names of the direct children of `e` in document order, following next_sibling until
// an element tests false; a leaf gives an empty vector.
std::vector<std::string> ChildNames(XmlElement e) {
  std::vector<std::string> names;
  for (XmlElement c = e.first_child(); c; c = c.next_sibling()) names.emplace_back(c.name());
  return names;
}

// The input mixes a declaration, comments, a processing instruction and text with elements. Only
// the elements may come out as children, so the "<Fake/>" inside a comment must not appear
// anywhere. Spaces around "=" in caption are accepted.
TEST(XmlDocument, ReadsElementsAndAttributesInOrderSkippingCommentsDeclarationsAndText) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!-- head -->\n"
      "<Window size=\"800,600\" caption = \"0,0,0,30\">\n"
      "  text is read over <?decl inside?> <!-- comment <Fake/> -->\n"
      "  <VBox a=\"x &quot;q&quot; &amp;&lt;&gt;&apos; &#34; &nbsp; &\" b=\"line\n two\">\n"
      "    <Label/><Button name=\"ok\"></Button >\n"
      "  </VBox>\n"
      "  <ns:Item_2/>\n"
      "</Window>\n"
      "<!-- tail -->\n";
  Result<XmlDocument> parsed = ParseXml(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().Describe();
  XmlElement root = parsed->root();
  EXPECT_EQ(root.name(), "Window");
  // Exactly two attributes, kept in source order rather than sorted.
  ASSERT_EQ(root.attributes().size(), 2u);
  EXPECT_EQ(root.attributes()[0].name, "size");
  EXPECT_EQ(root.attributes()[1].name, "caption");
  EXPECT_EQ(root.attributes()[1].value, "0,0,0,30");
  // Comments, declarations and text leave no child of their own, so only the two elements are
  // listed.
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"VBox", "ns:Item_2"}));

  XmlElement box = root.first_child();
  // The five entities become characters; anything else after "&" stays as written.
  EXPECT_EQ(box.Attribute("a"), "x \"q\" &<>' &#34; &nbsp; &");
  // A newline inside a quoted value is kept as written, with the space that follows it.
  EXPECT_EQ(box.Attribute("b"), "line\n two");
  EXPECT_EQ(ChildNames(box), (std::vector<std::string>{"Label", "Button"}));
  EXPECT_EQ(box.first_child().next_sibling().Attribute("name"), "ok");
  // A name that is not present gives a value that tests false, not an empty string.
  EXPECT_FALSE(box.Attribute("missing"));
  // offset() is the byte position of the element's "<" in the parsed text.
  EXPECT_EQ(text.substr(box.offset(), 5), "<VBox");
}

// Each case gives the first error the parser must report, its place and its excerpt, which starts
// at the error position. In the CJK case the column counts characters, not bytes: "中文 <B c=" puts
// the quote at column 9, although each of the first two characters is three bytes. An unclosed
// comment runs to the end, so its error sits one past the last character, at column 26.
TEST(XmlDocument, ReportsTheFirstErrorWithItsPlace) {
  struct Case {
    std::string text;
    std::string error;
    // Line and column are 1-based.
    int line, column;
    std::string excerpt;
  } cases[] = {
      {"", "Expected start tag", 1, 1, ""},
      {"  hello", "Expected start tag", 1, 3, "hello"},
      {"<A/>junk", "Expected start tag", 1, 5, "junk"},
      {"</A>", "Expected start tag", 1, 1, "</A>"},
      {"< A/>", "Error parsing element name", 1, 2, " A/>"},
      {"<A><-/></A>", "Error parsing element name", 1, 5, "-/></A>"},
      {"<A b='1'/>", "Expected attribute value", 1, 6, "'1'/>"},
      {"<A b=\"1/>", "Error while parsing attribute string", 1, 6, "\"1/>"},
      {"<A b/>", "Error while parsing attributes", 1, 5, "/>"},
      {"<A b=\"1\"c=\"2\"/>", "Error while parsing attributes", 1, 9, "c=\"2\"/>"},
      {"<A %/>", "Expected start-tag closing", 1, 4, "%/>"},
      {"<A /x>", "Expected start-tag closing", 1, 4, "/x>"},
      {"<A b=\"1\"", "Expected start-tag closing", 1, 9, ""},
      {"<A></B>", "Unmatched closing tag", 1, 4, "</B>"},
      {"<A></A x>", "Unmatched closing tag", 1, 4, "</A x>"},
      {"<A><B>", "Expected end-tag start", 1, 7, ""},
      {"<A><!-- never closed </A>", "Expected end-tag start", 1, 26, ""},
      {"<A>\n  <B c=\"1\"\n     d=e/>\n</A>", "Expected attribute value", 3, 8, "e/>\n</A>"},
      {"<A>\n中文 <B c='1'/></A>", "Expected attribute value", 2, 9, "'1'/></A>"},
  };
  // ASSERT_FALSE stops the whole test at the first case that parses, and the streamed text names
  // that case.
  for (const Case& c : cases) {
    Result<XmlDocument> parsed = ParseXml(c.text, "f.xml");
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().text, c.error) << c.text;
    EXPECT_EQ(parsed.error().line, c.line) << c.text;
    EXPECT_EQ(parsed.error().column, c.column) << c.text;
    EXPECT_EQ(parsed.error().excerpt, c.excerpt) << c.text;
    // The file name given to ParseXml is carried into every error.
    EXPECT_EQ(parsed.error().file, "f.xml");
  }
}

// The excerpt is limited to 49 UTF-16 units and is cut before a surrogate pair rather than inside
// it.
TEST(XmlDocument, ExcerptIsFortyNineUtf16UnitsWithoutSplittingAPair) {
  std::string tail;
  for (int i = 0; i < 48; ++i) tail += "中";
  // The parse fails at the single quote, so the excerpt starts there. Each "中" is three bytes in
  // UTF-8 but only one UTF-16 unit, while U+1F600 needs two units.
  Result<XmlDocument> parsed = ParseXml("<A b='" + tail + "\U0001F600 and more");
  ASSERT_FALSE(parsed.ok());
  // "'" and 48 characters make 49 units; the emoji would take two more.
  EXPECT_EQ(parsed.error().excerpt, "'" + tail);
}

// Nesting past kMaxNestingDepth must end in an error, not in unbounded recursion.
TEST(XmlDocument, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<B>";
    for (int i = 0; i < depth; ++i) text += "</B>";
    return text;
  };
  // Exactly kMaxNestingDepth levels are still accepted.
  EXPECT_TRUE(ParseXml(nested(kMaxNestingDepth)).ok());
  Result<XmlDocument> deep = ParseXml(nested(100000));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().text, "Elements nested too deeply");
  // Each "<B>" is three bytes, so the first start tag beyond the limit begins at byte 3 ×
  // kMaxNestingDepth, and that is where the error is placed.
  EXPECT_EQ(deep.error().offset, 3u * kMaxNestingDepth);
  // An empty element one level too deep is refused as well.
  std::string text = nested(kMaxNestingDepth);
  // Inserting at 3 × kMaxNestingDepth puts "<C/>" inside the innermost B, one level past the
  // limit.
  text.insert(3 * kMaxNestingDepth, "<C/>");
  EXPECT_FALSE(ParseXml(text).ok());
}

// ParseSkinBytes takes a file's raw bytes: it skips a leading UTF-8 byte order mark and checks the
// encoding before parsing.
TEST(XmlDocument, SkinBytesSkipTheByteOrderMarkAndRefuseWhatIsNotUtf8) {
  Result<XmlDocument> with_bom = ParseSkinBytes("\xEF\xBB\xBF<A b=\"1\"/>");
  ASSERT_TRUE(with_bom.ok());
  EXPECT_EQ(with_bom->root().Attribute("b"), "1");

  // Single quotes are refused after the mark too. The quote is at index 5 of "<A b='1'/>", so its
  // offset is 3 + 5 = 8, while its column, 6, is counted as if the mark were not there.
  Result<XmlDocument> bad_after_bom = ParseSkinBytes("\xEF\xBB\xBF<A b='1'/>");
  ASSERT_FALSE(bad_after_bom.ok());
  EXPECT_EQ(bad_after_bom.error().offset, 8u);  // counted from the start of the file
  EXPECT_EQ(bad_after_bom.error().column, 6);

  struct Case {
    std::string bytes;
    std::string error;
    int line;
  } cases[] = {
      {"<A b=\"\xC0\xAF\"/>", "Invalid UTF-8 text", 1},         // overlong
      {"<A>\n\n<B c=\"\xE4\xB8\"/></A>", "Invalid UTF-8 text", 3},  // truncated
      {"<A b=\"\xFF\"/>", "Invalid UTF-8 text", 1},
      {"", "File is empty", 0},
      {std::string(kMaxSkinFileSize + 1, ' '), "File too large", 0},
  };
  for (const Case& c : cases) {
    Result<XmlDocument> parsed = ParseSkinBytes(c.bytes, "f.xml");
    ASSERT_FALSE(parsed.ok()) << c.error;
    EXPECT_EQ(parsed.error().text, c.error);
    EXPECT_EQ(parsed.error().line, c.line) << c.error;
  }

  // 3 + (kMaxSkinFileSize − 7) + 4 bytes is exactly kMaxSkinFileSize, the largest size accepted;
  // one byte more is refused above.
  std::string largest = "<A>" + std::string(kMaxSkinFileSize - 7, ' ') + "</A>";
  EXPECT_TRUE(ParseSkinBytes(largest).ok());
}

// A path that is missing, a folder, or a FIFO with no writer all give "Error opening file". For
// the FIFO, LoadSkinFile has to come back with that error instead of blocking the test.
TEST(XmlDocument, FilesThatCannotBeReadSayWhy) {
  test_support::TempFolder theme{"vorl-skin"};
  theme.Write("empty.xml", "");
  theme.Write("folder/x.xml", "<A/>");
  theme.Write("ok.xml", "\xEF\xBB\xBF<A/>");
  EXPECT_EQ(LoadSkinFile(theme.path() + "missing.xml").error().text, "Error opening file");
  EXPECT_EQ(LoadSkinFile(theme.path() + "folder").error().text, "Error opening file");
  ASSERT_EQ(mkfifo((theme.path() + "fifo.xml").c_str(), 0600), 0);
  EXPECT_EQ(LoadSkinFile(theme.path() + "fifo.xml").error().text, "Error opening file") << "no writer ever comes";
  EXPECT_EQ(LoadSkinFile(theme.path() + "empty.xml").error().text, "File is empty");
  // The error names the path it was given.
  EXPECT_EQ(LoadSkinFile(theme.path() + "empty.xml").error().file, theme.path() + "empty.xml");
  // A file that starts with a byte order mark loads through the same path as ParseSkinBytes.
  ASSERT_TRUE(LoadSkinFile(theme.path() + "ok.xml").ok());
  EXPECT_EQ(LoadSkinFile(theme.path() + "ok.xml")->root().name(), "A");
}

}  // namespace
}  // namespace skin
