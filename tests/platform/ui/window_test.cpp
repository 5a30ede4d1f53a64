/*
 * Builds kit windows offscreen from small skins written into a ScopedTheme, with no display
 * needed. It checks client sizes, the hit-test regions, titles from the language table and the
 * layout of labels and rich edits. BuildOffscreen returns null when the skin cannot be built, and
 * one test checks exactly that. Every other test asserts a window before using it.
 * Layout-dependent sizes are read after FlushLayout whenever text changes after building.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_test_support.h"
#include "ui/label.h"
#include "ui/rich_edit.h"

namespace {

using kit_test::BuildOffscreen;
using kit_test::ScopedTheme;
using native::HitTest;
using ui::Rect;

struct SizeCase {
  const char* attributes;
  // The client rect the window must end with after reading attributes.
  Rect client;
};

class WindowSizeTest : public testing::TestWithParam<SizeCase> {
 protected:
  ScopedTheme theme_;
};

TEST_P(WindowSizeTest, ShadowAttributesApplyInTheOrderWritten) {
  auto window = BuildOffscreen(theme_, std::string("<Window ") + GetParam().attributes + "><Box/></Window>");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetClientRect(), GetParam().client) << GetParam().attributes;
}

// The default shadow adds 14 on each side, so 800 x 600 becomes 828 x 628. shadowattached affects
// only a size written after it. shadowcorner gives left, top, right and bottom, so the window is 1
// + 3 wider and 2 + 4 taller.
INSTANTIATE_TEST_SUITE_P(Attributes, WindowSizeTest,
                         testing::Values(SizeCase{R"(size="800,600")", {0, 0, 828, 628}},
                                         SizeCase{R"(shadowattached="false" size="800,600")", {0, 0, 800, 600}},
                                         SizeCase{R"(size="800,600" shadowattached="false")", {0, 0, 828, 628}},
                                         SizeCase{R"(shadowcorner="1,2,3,4" size="100,100")", {0, 0, 104, 106}}));

TEST(WindowTest, AnAutoSizedRootFitsItsContent) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowcorner="10,10,10,10">
      <VBox name="root" width="auto" height="auto" padding="5,5,5,5">
        <Control width="120" height="40"/><Control width="60" height="20"/>
      </VBox></Window>)");
  ASSERT_TRUE(window);
  // Stacked children are 120 wide and 40 + 20 high. Padding of 5 on each side makes that 130 x 70,
  // and 10 of shadow on each side makes it 150 x 90. The root sits inside the shadow.
  EXPECT_EQ(window->GetClientRect(), (Rect{0, 0, 150, 90}));
  EXPECT_EQ(window->FindControl("root")->GetPos(), (Rect{10, 10, 140, 80}));
}

TEST(WindowTest, TitleFromTheLanguageTableAndControlsByName) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window textid="title" size="10,10"><Box><Control name="x"/></Box></Window>)");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetWindowText(), "Kit title");
  EXPECT_NE(window->FindControl("x"), nullptr);
  EXPECT_EQ(window->FindControl("missing"), nullptr);
  EXPECT_EQ(window->FindControl(""), nullptr);
}

TEST(WindowTest, ASkinThatCannotBeBuiltRefusesTheWindow) {
  ScopedTheme theme;
  EXPECT_EQ(BuildOffscreen(theme, R"(<Window><Box attr='single'/></Window>)"), nullptr);
  // A Window with no child control is refused as well.
  EXPECT_EQ(BuildOffscreen(theme, R"(<Window size="10,10"></Window>)"), nullptr);
  kit_test::TestWindow missing("test", "no-such-file.xml");
  EXPECT_FALSE(missing.CreateOffscreen());
  // build_error names the file that could not be read.
  EXPECT_NE(missing.build_error().find("no-such-file.xml"), std::string::npos);
}

struct HitCase {
  int x, y;
  HitTest expected;
};

TEST(HitTestTest, BordersInsideTheShadowThenTheDragBand) {
  ScopedTheme theme;
  // Content 200 x 100 at 14,14 (the default shadow); borders of 4; band 30 high, 10 in from each side.
  auto window = BuildOffscreen(theme, R"(<Window size="200,100" sizebox="4,4,4,4" caption="10,0,10,30">
      <HBox><Button name="button" width="40" height="20"/><Control/></HBox></Window>)");
  ASSERT_TRUE(window);
  // The content spans 14..214 by 14..114. The border strips are the 4 pixels just inside it, and
  // the band covers y 14..43 between x 24 and 204.
  const std::vector<HitCase> cases = {
      {5, 5, HitTest::kClient},          // in the shadow
      {14, 14, HitTest::kTopLeft},       {17, 40, HitTest::kLeft},      {213, 14, HitTest::kTopRight},
      {100, 14, HitTest::kTop},          {213, 60, HitTest::kRight},    {100, 113, HitTest::kBottom},
      {14, 113, HitTest::kBottomLeft},   {213, 113, HitTest::kBottomRight},
      {20, 20, HitTest::kClient},        // on the button: the button keeps the press
      {100, 20, HitTest::kCaption},      // on a plain control in the band
      {100, 43, HitTest::kCaption},      // the band runs 30 from the content's top
      {100, 44, HitTest::kClient},       // below the band
      {20, 43, HitTest::kClient},        // in the band's left inset
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(window->HitTest({c.x, c.y}), c.expected) << c.x << "," << c.y;
  }
}

TEST(LabelTest, AutoSizeFollowsTheTextAndItsPadding) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="400,100">
      <HBox><Label name="short" text="ab"/><Label name="long" text="abcdefghij" textpadding="3,4,5,6"/>
            <Label name="id" textid="title"/><Control/></HBox></Window>)");
  ASSERT_TRUE(window);
  auto* short_label = dynamic_cast<ui::Label*>(window->FindControl("short"));
  auto* long_label = dynamic_cast<ui::Label*>(window->FindControl("long"));
  ASSERT_TRUE(short_label && long_label);
  Rect short_rect = short_label->GetPos();
  Rect long_rect = long_label->GetPos();
  EXPECT_GT(short_rect.Width(), 0);
  EXPECT_GT(long_rect.Width(), short_rect.Width() * 3);
  // textpadding 3,4,5,6 adds 4 above and 6 below, so with the same font the label is 10 taller.
  EXPECT_EQ(long_rect.Height(), short_rect.Height() + 10);
  EXPECT_EQ(dynamic_cast<ui::Label*>(window->FindControl("id"))->GetText(), "Kit title");

  short_label->SetText("abcdefghijabcdefghij");
  // The new text is measured only after the layout is flushed.
  window->FlushLayout();
  EXPECT_GT(short_label->GetPos().Width(), long_rect.Width());
}

TEST(LabelTest, WrapsOnlyWhenNotSingleLine) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="400,300">
      <VBox><Label name="one" width="60" text="many words that do not fit"/>
            <Label name="wrapped" width="60" singleline="false" text="many words that do not fit"/></VBox></Window>)");
  ASSERT_TRUE(window);
  // At 60 pixels wide the wrapped text needs more than two lines, while singleline keeps the other
  // label to one.
  EXPECT_GT(window->FindControl("wrapped")->GetPos().Height(), window->FindControl("one")->GetPos().Height() * 2);
}

TEST(LabelTest, AlignKeywordsAndEllipsis) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
      <VBox><Label name="a" align="right,vcenter" endellipsis="yes"/><Button name="b"/></VBox></Window>)");
  ASSERT_TRUE(window);
  auto* a = dynamic_cast<ui::Label*>(window->FindControl("a"));
  EXPECT_EQ(a->GetTextStyle() & (ui::text_style::kRight | ui::text_style::kCenter | ui::text_style::kVCenter),
            ui::text_style::kRight | ui::text_style::kCenter | ui::text_style::kVCenter);
  EXPECT_EQ(a->GetTextStyle() & ui::text_style::kEndEllipsis, 0u);
  // A Button is read here through Label, and it starts centred both ways with an end ellipsis.
  auto* b = dynamic_cast<ui::Label*>(window->FindControl("b"));
  EXPECT_EQ(b->GetTextStyle() & (ui::text_style::kCenter | ui::text_style::kVCenter | ui::text_style::kEndEllipsis),
            ui::text_style::kCenter | ui::text_style::kVCenter | ui::text_style::kEndEllipsis);
}

TEST(RichEditTest, FitsItsHeightToTheText) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,400">
      <VBox><RichEdit name="content" width="120" padding="2,3,2,3"/></VBox></Window>)");
  ASSERT_TRUE(window);
  auto* edit = dynamic_cast<ui::RichEdit*>(window->FindControl("content"));
  ASSERT_TRUE(edit);
  edit->SetText("one line");
  edit->FitHeightToText();
  window->FlushLayout();
  int one = edit->GetPos().Height();
  edit->SetText("a much longer text that has to wrap over several lines in this narrow box");
  edit->FitHeightToText();
  window->FlushLayout();
  EXPECT_GT(one, 6);
  // The padding adds 6 vertically, so one - 6 is a single line, and the long text needs at least
  // three lines.
  EXPECT_GE(edit->GetPos().Height(), (one - 6) * 3 + 6);
  // The cap holds however the box lays out; one line keeps a 32,767-character word from wrapping into
  // thousands of lines, which takes long on a busy machine.
  edit->SetMultiLine(false);
  edit->SetText(std::string(40000, 'x'));
  // 40000 characters are cut to 32767.
  EXPECT_EQ(edit->GetText().size(), 32767u);
}

}  // namespace
