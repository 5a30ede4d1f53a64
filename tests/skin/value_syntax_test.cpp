/*
 * Pins the lenient readers that turn skin attribute text into integers, fractions, rectangles,
 * sizes, booleans, colours, lengths, event and state names and alignment flags. It also pins the
 * stricter ValueFits judgement, ParseImageDescription's key='value' reading and the lexical rules
 * of ResolveSkinPath. Each test is a table looped with the input streamed into the failure
 * message, so a failing row names itself. The readers fall back to zero or leave a value as it was
 * rather than fail, and ValueFits is what refuses many of those same texts.
 */
#include "skin/value_syntax.h"

#include <gtest/gtest.h>

#include <climits>

#include "skin/image_description.h"
#include "skin/skin_path.h"

namespace skin {
namespace {

TEST(ValueSyntax, Numbers) {
  struct {
    std::string_view text;
    int value;
  } ints[] = {{"12", 12},   {"  -7px", -7}, {"+5", 5},           {"abc", 0},
              {"", 0},      {"-", 0},       {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
  // ParseInt skips leading blanks, takes one sign and stops at the first non-digit, so "  -7px"
  // gives -7. It gives 0 when no digit follows, and it clamps overflow to INT_MAX or INT_MIN
  // instead of wrapping.
  for (const auto& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;

  struct {
    std::string_view text;
    double value;
  } fractions[] = {{"0.75", 0.75}, {" 0.8", 0.8}, {"+0.5", 0.5}, {"-2", -2},  {"abc", 0},
                   {"1e999", 0},   {"nan", 0},    {"inf", 0},    {"+-1", 0}, {"", 0}};
  // ParseFraction gives 0 for a non-finite or overflowing result ("1e999", "nan", "inf") and for a
  // doubled sign such as "+-1".
  for (const auto& c : fractions) EXPECT_DOUBLE_EQ(ParseFraction(c.text), c.value) << c.text;
}

TEST(ValueSyntax, RectAndSizeTakeExactlyOneSeparatorAndNeverReadPastTheEnd) {
  struct {
    std::string_view text;
    Rect rect;
  } rects[] = {
      {"1,2,3,4", {1, 2, 3, 4}},
      {"1, 2, 3, 4", {1, 2, 3, 4}},
      {"1 ,2,3,4", {1, 0, 2, 3}},  // the space is the separator, the comma then a missing number
      {"-1,-1,-1,-1", {-1, -1, -1, -1}},
      {"1,2", {1, 2, 0, 0}},
      {"1,2,", {1, 2, 0, 0}},
      {"1,2,3,4,5", {1, 2, 3, 4}},
      {"a,b,c,d", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  // Fields fill in order, and exactly one separator character is taken after each number. In "1
  // ,2,3,4" the comma after the space therefore reads as a missing number (0), which shifts 2 and
  // 3 into the last two fields and drops 4. Numbers past the fourth are ignored, and a trailing
  // separator leaves the missing field 0.
  for (const auto& c : rects) EXPECT_EQ(ParseRect(c.text), c.rect) << c.text;
  // ParseSize accepts either "," or "x" between width and height; a single number leaves the
  // height 0.
  EXPECT_EQ(ParseSize("800,600"), (Size{800, 600}));
  EXPECT_EQ(ParseSize("800x600"), (Size{800, 600}));
  EXPECT_EQ(ParseSize("800"), (Size{800, 0}));
  // A view that ends in the middle of a longer text must not see the rest.
  std::string_view cut = std::string_view("10,20,30").substr(0, 3);
  // The view is "10,", so the height has no digits and stays 0; reading on past the view would
  // find 20.
  EXPECT_EQ(ParseSize(cut), (Size{10, 0}));
}

TEST(ValueSyntax, BoolTextColorAndLengths) {
  EXPECT_TRUE(ParseBool("true"));
  // Only the exact lowercase text "true" counts, so capitals, a trailing blank, "1" and "yes" all
  // give false.
  for (std::string_view text : {"True", "true ", "1", "yes", "false", ""}) EXPECT_FALSE(ParseBool(text)) << text;

  struct {
    std::string_view text;
    uint32_t argb;
  } colors[] = {
      {"#80FF0000", 0x80FF0000},  // half-transparent red
      {"#ff00ff00", 0xFF00FF00},
      {"#FF0000", 0x00FF0000},    // six digits: alpha 0
      {"80FF0000", 0x0FF0000},    // the first digit is dropped as if it were "#"
      {"#FFFFFFFFFF", 0xFFFFFFFF},
      {"#12zz", 0x12},
      {"#", 0},
      {"", 0},
      {"＃FF000000", 0xFF000000},  // a multi-byte first character is dropped whole
  };
  // The first character is always dropped as the "#" place, and the hex digits after it are read
  // until the first non-hex character, so "#12zz" gives 0x12. Six digits are taken as they stand
  // with no alpha added. Ten F digits still give 0xFFFFFFFF.
  for (const auto& c : colors) EXPECT_EQ(ParseTextColorValue(c.text), c.argb) << c.text;

  // Keywords are lowercase only, and "-1" and "-2" equal the stretch and auto constants. Any other
  // negative gives nullopt, and "Auto" is read as a number, giving 0.
  EXPECT_EQ(ParseLength("stretch"), kLengthStretch);
  EXPECT_EQ(ParseLength("auto"), kLengthAuto);
  EXPECT_EQ(ParseLength("-1"), kLengthStretch);
  EXPECT_EQ(ParseLength("-2"), kLengthAuto);
  EXPECT_EQ(ParseLength("-5"), std::nullopt);
  EXPECT_EQ(ParseLength("30"), 30);
  EXPECT_EQ(ParseLength("Auto"), 0);
}

TEST(ValueSyntax, EventAndStateNames) {
  // The round trip casts every integer from kAll to kWindowClose, so the loop relies on those enum
  // values having no gaps.
  for (int i = static_cast<int>(EventType::kAll); i <= static_cast<int>(EventType::kWindowClose); ++i) {
    auto type = static_cast<EventType>(i);
    EXPECT_EQ(ParseEventType(EventTypeName(type)), type);
  }
  // Event names are case-sensitive: "mouseenter" matches, "KeyDown" does not, and an unknown name
  // gives kNone rather than an empty optional.
  EXPECT_EQ(ParseEventType("mouseenter"), EventType::kMouseEnter);
  EXPECT_EQ(ParseEventType("click"), EventType::kNone);
  EXPECT_EQ(ParseEventType("KeyDown"), EventType::kNone);
  // State names are lowercase too, but an unknown one gives nullopt.
  EXPECT_EQ(ParseStateName("pushed"), ControlState::kPushed);
  EXPECT_EQ(ParseStateName("Hot"), std::nullopt);
}

TEST(ValueSyntax, AlignKeywords) {
  using namespace text_style;
  const uint32_t label = kSingleLine | kEndEllipsis;
  struct {
    std::string_view value;
    uint32_t style;
  } cases[] = {
      {"center", label | kCenter},
      {"center,vcenter", label | kCenter | kVCenter},
      {"right,vcenter", kEndEllipsis | kRight | kCenter | kVCenter | kSingleLine},  // vcenter centres too
      {"left", kEndEllipsis},
      {"right bottom", kEndEllipsis | kRight | kBottom | kSingleLine},
      {"nothing", label},
  };
  // ApplyLabelAlign starts from the style passed in, takes comma or blank separators, and leaves
  // the style unchanged for an unknown word such as "nothing". "left" clears both the centre and
  // single-line bits, leaving only kEndEllipsis, while "right" and "bottom" add kSingleLine back.
  for (const auto& c : cases) EXPECT_EQ(ApplyLabelAlign(label, c.value), c.style) << c.value;

  // ApplyEditAlign overrides only the axes its words name, starting from the alignment passed in.
  // The second call replaces both axes, and a blank works as separator here too.
  EditAlign edit = ApplyEditAlign({}, "hcenter,vcenter");
  EXPECT_EQ(edit.horizontal, HorizontalAlign::kCenter);
  EXPECT_EQ(edit.vertical, VerticalAlign::kCenter);
  edit = ApplyEditAlign(edit, "right top");
  EXPECT_EQ(edit.horizontal, HorizontalAlign::kRight);
  EXPECT_EQ(edit.vertical, VerticalAlign::kTop);
}

// The stricter judgement vorl-skin check passes on values, against what the lenient readers accept.
TEST(ValueSyntax, ValueFitsRefusesWhatAnAuthorCannotHaveMeant) {
  // ValueFits is strict where the readers are lenient. An int takes no unit or bare sign, and a
  // count must be positive. Presence fits only "true" or empty. A rect needs exactly four
  // comma-separated numbers, and the blank-before-comma form is refused because it would be
  // misread. A size needs a comma, not "x", and a border size takes one or four numbers. Lengths
  // follow ParseLength, and a fraction is refused for a percent or infinity. An empty colour and
  // any text fit.
  struct {
    ValueSyntax syntax;
    std::string_view value;
    bool fits;
  } cases[] = {
      {ValueSyntax::kInt, "12", true},
      {ValueSyntax::kInt, " -7", true},
      {ValueSyntax::kInt, "12px", false},
      {ValueSyntax::kInt, "", false},
      {ValueSyntax::kInt, "-", false},
      {ValueSyntax::kBool, "true", true},
      {ValueSyntax::kBool, "false", true},
      {ValueSyntax::kBool, "TRUE", false},
      {ValueSyntax::kBool, "1", false},
      {ValueSyntax::kCount, "3", true},
      {ValueSyntax::kCount, "0", false},
      {ValueSyntax::kCount, "-2", false},
      {ValueSyntax::kPresence, "true", true},
      {ValueSyntax::kPresence, "", true},
      {ValueSyntax::kPresence, "false", false},
      {ValueSyntax::kPresence, "0", false},
      {ValueSyntax::kRect, "1,2,3,4", true},
      {ValueSyntax::kRect, "1, 2, 3, 4", true},
      {ValueSyntax::kRect, "1 ,2,3,4", false},  // read as 1,0,2,3
      {ValueSyntax::kRect, "1,2,3", false},
      {ValueSyntax::kRect, "1,2,3,4,5", false},
      {ValueSyntax::kSize, "800,600", true},
      {ValueSyntax::kSize, "800", false},
      {ValueSyntax::kSize, "800x600", false},
      {ValueSyntax::kBorderSize, "2", true},
      {ValueSyntax::kBorderSize, "1,0,1,0", true},
      {ValueSyntax::kBorderSize, "1,0", false},
      {ValueSyntax::kLength, "stretch", true},
      {ValueSyntax::kLength, "auto", true},
      {ValueSyntax::kLength, "-2", true},
      {ValueSyntax::kLength, "-3", false},  // leaves the length as it was
      {ValueSyntax::kLength, "wide", false},
      {ValueSyntax::kFraction, "0.75", true},
      {ValueSyntax::kFraction, "75%", false},
      {ValueSyntax::kFraction, "inf", false},
      {ValueSyntax::kState, "pushed", true},
      {ValueSyntax::kState, "selected", false},
      {ValueSyntax::kCursor, "hand", true},
      {ValueSyntax::kCursor, "pointer", false},
      {ValueSyntax::kHorAlign, "center", true},
      {ValueSyntax::kHorAlign, "vcenter", false},
      {ValueSyntax::kVerAlign, "bottom", true},
      {ValueSyntax::kLabelAlign, "right vcenter", true},
      {ValueSyntax::kLabelAlign, "middle", false},
      {ValueSyntax::kEditAlign, "hcenter", true},
      {ValueSyntax::kEditAlign, "middle", false},
      {ValueSyntax::kColour, "", true},  // an empty colour removes it
      {ValueSyntax::kImage, "file='a.png' corner='1'", true},
      {ValueSyntax::kText, "\x01anything", true},
  };
  for (const auto& c : cases) {
    // DescribeSyntax names the syntax of the failing row in the message.
    EXPECT_EQ(ValueFits(c.syntax, c.value), c.fits) << DescribeSyntax(c.syntax) << ": \"" << c.value << "\"";
  }
}

TEST(ImageDescription, ItemsAreReadUntilOneIsIncomplete) {
  const std::string shadow = "file='../public/bk/bk_shadow.png' corner='30,30,30,30'";
  struct Case {
    std::string text;
    std::string file;
    Rect corner;
  } cases[] = {
      {"../public/bk/bk_shadow.png", "../public/bk/bk_shadow.png", {}},
      {shadow, "../public/bk/bk_shadow.png", {30, 30, 30, 30}},
      {"file='../public/bk/bk_shadow.png'  corner='30,30,30,30'", "../public/bk/bk_shadow.png", {}},
      {"file='a.png'\tcorner='1,1,1,1'", "a.png", {}},
      {"file = 'a.png' corner = '1,2,3,4'", "a.png", {1, 2, 3, 4}},
      {"res='a.png' corner='1,2,3,4", "a.png", {}},
      {"corner='1,2,3,4' file=''", "corner='1,2,3,4' file=''", {1, 2, 3, 4}},
      {"file='a.png' corner", "a.png", {}},
      {"x='1' file='b.png'", "b.png", {}},
  };
  // Text without a key='value' item is the file name as it stands. Items are read while each is
  // separated by one blank and fully quoted, so a double blank or a tab stops before corner, as do
  // an unclosed quote and a bare "corner". Blanks around "=" are allowed, "res=" fills file in its
  // row, and unknown keys such as x are skipped. An empty file value leaves the whole text as the
  // file name while the corner still counts.
  for (const Case& c : cases) {
    ImageDescription image = ParseImageDescription(c.text);
    EXPECT_EQ(image.file, c.file) << c.text;
    EXPECT_EQ(image.corner, c.corner) << c.text;
  }

  ImageDescription image =
      ParseImageDescription("file='a.png' dest='0,0,16,16' source='1,2,3,4' fade='300' xtiled='true' ytiled='yes' playcount='2'");
  EXPECT_TRUE(image.HasDest());
  EXPECT_EQ(image.dest, (Rect{0, 0, 16, 16}));
  EXPECT_EQ(image.source, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(image.fade, 44);  // 300 modulo 256
  EXPECT_TRUE(image.xtiled);
  // ytiled is false because "yes" is not "true", matching ParseBool.
  EXPECT_FALSE(image.ytiled);
  EXPECT_EQ(image.playcount, 2);

  // A -1 in dest makes HasDest false. When fade and playcount are absent, the defaults are 255 and
  // -1.
  ImageDescription defaults = ParseImageDescription("file='a.png' dest='0,0,-1,16'");
  EXPECT_FALSE(defaults.HasDest());
  EXPECT_FALSE(defaults.HasSource());
  EXPECT_EQ(defaults.fade, 255);
  EXPECT_EQ(defaults.playcount, -1);
}

TEST(SkinPath, ResolvesInsideTheThemeRootOnly) {
  const std::string root = "/opt/vorl/resources/themes/default/";
  struct {
    std::string_view folder, path;
    std::optional<std::string> full;
  } cases[] = {
      {"cef", "../public/bk/bk_shadow.png", root + "public/bk/bk_shadow.png"},
      {"cef", "..\\public\\bk\\bk_shadow.png", root + "public/bk/bk_shadow.png"},
      {"cef/", "img//a\\\\b.png", root + "cef/img/a/b.png"},
      {"", "cef/./basic.xml", root + "cef/basic.xml"},
      {"cef", "../../lang/zh_CN/gdstrings.ini", std::nullopt},
      {"cef", "a/../../../x.png", std::nullopt},
      {"", "/opt/vorl/resources/themes/default/cef/a.png", root + "cef/a.png"},
      {"", "\\opt\\vorl\\resources\\themes\\default\\a.png", root + "a.png"},
      {"", "/opt/vorl/resources/themes/defaultx/a.png", std::nullopt},
      {"", "/etc/passwd", std::nullopt},
      {"", "/opt/vorl/resources/themes/default/../other/a.png", std::nullopt},
      {"cef", "", std::nullopt},
  };
  // These rows exercise only the text of the path; links are covered by SymlinkedTheme.
  // Backslashes become slashes, doubled separators collapse, "." is dropped, and any ".." above
  // the root gives nullopt. An absolute path is accepted only when it starts with the root as a
  // whole folder, so "defaultx" is refused, and only if it does not climb out again. An empty path
  // is refused.
  for (const auto& c : cases) EXPECT_EQ(ResolveSkinPath(root, c.folder, c.path), c.full) << c.path;
  // The theme folder is joined to the resources folder with backslashes turned into slashes and
  // exactly one trailing slash.
  EXPECT_EQ(JoinThemeRoot("/p/resources/", "themes/default"), "/p/resources/themes/default/");
  EXPECT_EQ(JoinThemeRoot("/p/resources/", "themes\\default\\"), "/p/resources/themes/default/");
}

}  // namespace
}  // namespace skin
