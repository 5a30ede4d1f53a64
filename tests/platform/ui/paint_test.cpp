/*
 * Renders offscreen windows built from skin markup and reads single pixels to check how controls
 * paint colours, images, borders, text and states. It also checks how a window marks areas for
 * repaint, keeps pixels between frames, works out what opaque children hide, and draws at scale 2.
 * Rendering captures a window's pixels, read with At as Argb values ordered alpha, red, green,
 * blue. PaintTest wraps each case in a 100 by 60 window without shadow, and the other tests build
 * their own layouts. Images come from the theme's public directory or are written as PNGs by
 * WritePng.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "support/case_name.h"
#include "support/main_loop.h"
#include "ui/global_manager.h"
#include "ui/image.h"
#include "ui/label.h"

namespace {

using kit_test::Argb;
using kit_test::BuildOffscreen;
using kit_test::Rendering;
using kit_test::ScopedTheme;
using namespace std::chrono_literals;

// Fully opaque primaries in alpha, red, green, blue order; kNothing is the fully transparent value
// read where nothing was drawn.
constexpr Argb kRed{255, 255, 0, 0};
constexpr Argb kGreen{255, 0, 255, 0};
constexpr Argb kBlue{255, 0, 0, 255};
constexpr Argb kNothing{0, 0, 0, 0};

// A pixel to read and the exact value expected there.
struct Probe {
  int x, y;
  Argb expected;
};

struct PaintCase {
  const char* what;
  const char* control;  // one control filling a 100 x 60 window without shadow
  std::vector<Probe> probes;
};

// Prints a pixel as (a,r,g,b) so a failing probe shows what was actually drawn.
std::string Describe(const Argb& c) {
  return "(" + std::to_string(c.a) + "," + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
         std::to_string(c.b) + ")";
}

class PaintTest : public testing::TestWithParam<PaintCase> {
 protected:
  ScopedTheme theme_;
};

TEST_P(PaintTest, DrawsWhatTheAttributesSay) {
  const PaintCase& c = GetParam();
  // The control fills the whole 100 by 60 window, so probes use window coordinates.
  auto window = BuildOffscreen(theme_, std::string(R"(<Window shadowattached="false" size="100,60">)") + c.control +
                                           "</Window>");
  ASSERT_TRUE(window);
  Rendering rendering(*window);
  for (const Probe& probe : c.probes) {
    Argb got = rendering.At(probe.x, probe.y);
    // Comparison is exact, so blends must match to the unit.
    EXPECT_EQ(got, probe.expected) << c.what << " at " << probe.x << "," << probe.y << ": got " << Describe(got);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, PaintTest,
    testing::Values(
        PaintCase{"background colour, then image, state colour and border on top",
                  R"(<Control bkcolor="red" bkimage="file='../public/red10.png' dest='0,0,10,10'" normalcolor="halfred"
                              bordercolor="blue" bordersize="2"/>)",
                  {{50, 30, kRed}, {1, 1, kBlue}, {98, 58, kBlue}, {5, 5, kRed}}},
        PaintCase{"a colour name that is not defined draws nothing",
                  R"(<Control bkcolor="nosuchcolour"/>)", {{50, 30, kNothing}}},
        PaintCase{"nine-part corners stay unscaled, edges stretch along, the middle fills",
                  R"(<Control bkimage="file='../public/nine.png' corner='10,10,10,10'"/>)",
                  {{5, 5, kRed}, {95, 5, kRed}, {5, 55, kRed}, {95, 55, kRed}, {12, 5, kGreen}, {50, 5, kGreen},
                   {5, 30, kGreen}, {50, 30, kBlue}, {88, 30, kBlue}}},
        PaintCase{"two spaces before an item end the description: no corners, the image stretches",
                  R"(<Control bkimage="file='../public/nine.png'  corner='10,10,10,10'"/>)",
                  {{5, 5, kRed}, {25, 5, kRed}, {50, 30, kBlue}}},
        PaintCase{"a bare file name draws over the whole control",
                  R"(<Control bkimage="../public/red10.png"/>)", {{0, 0, kRed}, {99, 59, kRed}}},
        PaintCase{"dest draws into a square at the top-left corner whatever the size",
                  R"(<Control bkimage="file='../public/red10.png' dest='0,0,16,16'"/>)",
                  {{15, 15, kRed}, {16, 16, kNothing}, {50, 30, kNothing}}},
        PaintCase{"a dest with a -1 covers the whole control",
                  R"(<Control bkimage="file='../public/red10.png' dest='0,0,-1,16'"/>)", {{99, 59, kRed}}},
        PaintCase{"source picks a part of the image",
                  R"(<Control bkimage="file='../public/nine.png' source='10,10,20,20'"/>)",
                  {{0, 0, kBlue}, {99, 59, kBlue}}},
        PaintCase{"fade 300 wraps to 44",
                  R"(<Control bkimage="file='../public/red10.png' fade='300'"/>)", {{50, 30, Argb{44, 255, 0, 0}}}},
        PaintCase{"xtiled repeats the middle instead of stretching it",
                  R"(<Control bkimage="file='../public/stripe.png' xtiled='true'"/>)",
                  {{0, 0, kBlue}, {2, 0, kGreen}, {4, 0, kBlue}, {6, 0, kGreen}, {98, 30, kGreen}}},
        PaintCase{"without tiling the same image stretches",
                  R"(<Control bkimage="file='../public/stripe.png'"/>)", {{4, 30, kBlue}, {20, 30, kBlue}, {80, 30, kGreen}}},
        PaintCase{"a vertical gradient runs from bkcolor to bkcolor1",
                  R"(<Control bkcolor="red" bkcolor1="blue"/>)", {{50, 0, Argb{255, 253, 0, 2}}, {50, 59, Argb{255, 2, 0, 253}}}},
        PaintCase{"the alpha attribute makes the whole control translucent",
                  R"(<Control bkcolor="red" alpha="128"/>)", {{50, 30, Argb{128, 255, 0, 0}}}},
        PaintCase{"a disabled control draws its disabled colour",
                  R"(<Control enabled="false" normalcolor="red" disabledcolor="blue"/>)", {{50, 30, kBlue}}},
        PaintCase{"state attribute hot draws the hot image",
                  R"(<Control state="hot" normalimage="../public/red10.png" hotimage="file='../public/nine.png' source='10,10,20,20'"/>)",
                  {{50, 30, kBlue}}},
        PaintCase{"a hot control draws its hot colour alone, not over the normal one",
                  R"(<Control state="hot" normalcolor="blue" hotcolor="halfred"/>)", {{50, 30, Argb{128, 255, 0, 0}}}},
        PaintCase{"a pushed control without a pushed colour or image draws neither of another state",
                  R"(<Control state="pushed" normalcolor="red" hotcolor="green" normalimage="../public/red10.png"/>)",
                  {{50, 30, kNothing}}},
        PaintCase{"a disabled control without a disabled colour draws no normal one",
                  R"(<Control enabled="false" normalcolor="red" forenormalimage="../public/red10.png"/>)", {{50, 30, kNothing}}},
        PaintCase{"four border widths draw one line per side",
                  R"(<Control bordercolor="green" bordersize="1,0,3,0"/>)",
                  {{0, 30, kGreen}, {1, 30, kNothing}, {97, 30, kGreen}, {96, 30, kNothing}, {50, 0, kNothing}}},
        PaintCase{"renderoffset shifts the content",
                  R"(<Box><Control float="true" width="10" height="10" bkcolor="red" renderoffset="20,5"/></Box>)",
                  {{25, 10, kRed}, {5, 5, kNothing}}},
        PaintCase{"a cached control paints as an uncached one",
                  R"(<Box cache="true" bkcolor="blue"><Control width="10" height="10" bkcolor="red"/></Box>)",
                  {{5, 5, kRed}, {50, 30, kBlue}}},
        PaintCase{"BMP, JPEG and GIF decode like PNG",
                  R"(<HBox><Control bkimage="../public/yellow.bmp"/><Control bkimage="../public/cyan.jpg"/><Control bkimage="../public/anim.gif"/></HBox>)",
                  {{10, 30, Argb{255, 255, 255, 0}}, {45, 30, Argb{255, 0, 255, 255}}, {80, 30, kRed}}},
        PaintCase{"an image that cannot be decoded draws nothing",
                  R"(<Control bkimage="../public/broken.png" bkcolor="green"/>)", {{50, 30, kGreen}}},
        PaintCase{"a translucent child lets the opaque sibling below show through",
                  R"(<Box><Control bkcolor="blue"/><Control bkcolor="halfred"/></Box>)", {{50, 30, Argb{255, 128, 0, 127}}}},
        PaintCase{"a child made translucent by alpha hides nothing",
                  R"(<Box><Control bkcolor="blue"/><Control bkcolor="red" alpha="128"/></Box>)", {{50, 30, Argb{255, 128, 0, 127}}}},
        PaintCase{"an opaque image drawn into a dest hides nothing outside it",
                  R"(<Box><Control bkcolor="blue"/><Control bkimage="file='../public/red10.png' dest='0,0,10,10'"/></Box>)",
                  {{5, 5, kRed}, {50, 30, kBlue}}},
        PaintCase{"a translucent image hides nothing",
                  R"(<Box><Control bkcolor="blue"/><Control bkimage="../public/halfred.png"/></Box>)", {{50, 30, Argb{255, 127, 0, 128}}}},
        PaintCase{"an opaque child drawn shifted uncovers what is below its place",
                  R"(<Box><Control bkcolor="blue"/><Control bkcolor="red" renderoffset="0,30"/></Box>)",
                  {{50, 10, kBlue}, {50, 45, kRed}}},
        PaintCase{"a box's own background shows beside an opaque child and its border above it",
                  R"(<HBox bkcolor="blue" bordercolor="green" bordersize="2"><Control width="50" bkcolor="red"/></HBox>)",
                  {{25, 30, kRed}, {75, 30, kBlue}, {1, 30, kGreen}}},
        PaintCase{"children are clipped to their container",
                  R"(<Box><Box width="20" height="20"><Control width="50" height="50" bkcolor="red"/></Box></Box>)",
                  {{10, 10, kRed}, {30, 30, kNothing}}}),
    test_support::NameByWhat());

// Which of a label's text colours is drawn: the fully covered pixels inside the glyphs show it.
TEST(LabelPaintTest, DrawsTheTextColourOfItsState) {
  struct Case {
    const char* what;
    const char* attributes;
    Argb expected;
  };
  // The grey drawn for a disabled label that sets no disabled colour of its own.
  constexpr Argb kDefaultDisabled{255, 128, 128, 128};
  // An empty disabledtextcolor counts as unset and falls back to the normal colour; hot falls back
  // to normal, and pushed falls back to hot.
  const std::vector<Case> cases{
      {"enabled: the normal colour", R"(normaltextcolor="red")", kRed},
      {"disabled: the default disabled colour", R"(enabled="false" normaltextcolor="red")", kDefaultDisabled},
      {"disabled with its own colour", R"(enabled="false" normaltextcolor="red" disabledtextcolor="blue")", kBlue},
      {"disabled with an empty colour: the normal one", R"(enabled="false" normaltextcolor="red" disabledtextcolor="")", kRed},
      {"hot without a hot colour: the normal one", R"(state="hot" normaltextcolor="red")", kRed},
      {"pushed without a pushed colour: the hot one", R"(state="pushed" normaltextcolor="red" hottextcolor="green")", kGreen},
  };
  for (const Case& c : cases) {
    ScopedTheme theme;
    // The big font gives glyphs thick enough to have fully covered pixels in the exact colour.
    auto window = BuildOffscreen(theme, std::string(R"(<Window shadowattached="false" size="100,60"><Label font="big" text="MWM" )") +
                                            c.attributes + "/></Window>");
    ASSERT_TRUE(window);
    Rendering rendering(*window);
    int matching = 0;
    for (int y = 0; y < 60; ++y) {
      // Counts exact matches only; blended edge pixels differ from the expected colour and are
      // left out.
      for (int x = 0; x < 100; ++x) matching += rendering.At(x, y) == c.expected;
    }
    // More than 20 matching pixels means the colour is really the text's and not a stray edge
    // value.
    EXPECT_GT(matching, 20) << c.what;
  }
}

// `linelimit`: only the lines that fit whole show, on one line as on several.
TEST(LabelPaintTest, ALineLimitShowsOnlyWholeLines) {
  struct Case {
    const char* attributes;
    int height;
    bool drawn;
  };
  // With the big font a line does not fit in 20 px. With linelimit nothing shows there, on one
  // line or several, while without it the part that fits is drawn; 40 px holds a whole line.
  const std::vector<Case> cases{
      {R"(linelimit="true")", 20, false},
      {R"(linelimit="true" singleline="false")", 20, false},
      {"", 20, true},
      {R"(linelimit="true")", 40, true},
  };
  // One theme serves every case here; each case builds its own window.
  ScopedTheme theme;
  for (const Case& c : cases) {
    std::string label = R"(<Label font="big" text="MWM" normaltextcolor="red" height=")" +
                        std::to_string(c.height) + "\" " + c.attributes + "/>";
    auto window =
        BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,60"><VBox>)" + label + "</VBox></Window>");
    ASSERT_TRUE(window);
    Rendering rendering(*window);
    int painted = 0;
    for (int y = 0; y < 60; ++y) {
      // Any pixel with some alpha counts as drawn, since the label is the window's only content.
      for (int x = 0; x < 100; ++x) painted += rendering.At(x, y).a > 0;
    }
    EXPECT_EQ(painted > 0, c.drawn) << c.attributes << " in " << c.height << " px";
  }
}

TEST(ShadowFrameTest, DrawsTheShadowAroundTheContent) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window size="100,60"><Control name="root" bkcolor="red"/></Window>)");
  ASSERT_TRUE(window);
  // With the shadow attached the client area grows by 14 on every side: 100 by 60 becomes 128 by
  // 88, and the root sits at 14,14 to 114,74.
  EXPECT_EQ(window->GetClientRect(), (ui::Rect{0, 0, 128, 88}));
  EXPECT_EQ(window->FindControl("root")->GetPos(), (ui::Rect{14, 14, 114, 74}));
  Rendering rendering(*window);
  EXPECT_EQ(rendering.At(3, 3).a, 127);  // the default shadow image, half-transparent black
  // Inside the root the control's own red is drawn unchanged.
  EXPECT_EQ(rendering.At(50, 40), kRed);
}

TEST(RepaintTest, InvalidatesOnlyWhatChanged) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,60">
      <HBox><Control name="a" width="30" bkcolor="red"/><Control name="b" bkcolor="blue"/></HBox></Window>)");
  ASSERT_TRUE(window);
  // Discards whatever building the window left invalid, so the next call returns only what the
  // change below marks.
  window->TakeInvalidRect();
  window->FindControl("a")->SetBkColor("green");
  // Only a's 30 by 60 rectangle is marked, not b's.
  EXPECT_EQ(window->TakeInvalidRect(), (ui::Rect{0, 0, 30, 60}));
  // A state change is likewise limited to a's rectangle.
  window->FindControl("a")->SetState(ui::ControlState::kHot);
  EXPECT_EQ(window->TakeInvalidRect(), (ui::Rect{0, 0, 30, 60}));
  // The cache of a cached container follows its children.
  window->FindControl("b")->SetCached(true);
  window->FindControl("b")->SetBkColor("red");
  Rendering rendering(*window);
  // 60,30 lies inside b, so its new red must show even though b is cached.
  EXPECT_EQ(rendering.At(60, 30), kRed);
}

// A window of many controls keeps its pixels between frames; every change inside must still show.
std::string ManyControls(const std::string& first_row) {
  // The first row, 50 px high, holds the controls under test; the second row adds 16 plain
  // controls over the blue VBox background.
  std::string layout = R"(<Window shadowattached="false" size="200,100"><VBox bkcolor="blue">
      <HBox name="row" height="50">)" + first_row + R"(</HBox><HBox>)";
  for (int i = 0; i < 16; ++i) layout += "<Control/>";
  return layout + "</HBox></VBox></Window>";
}

// Counts exact matches of colour in area, right and bottom edges excluded; an empty area gives 0.
int CountOf(const Rendering& rendering, const ui::Rect& area, Argb colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += rendering.At(x, y) == colour;
  }
  return count;
}

TEST(KeptPixelsTest, ChangesInsideShowInTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(ui::Window&)> change;
    ui::Rect area;  // where `colour` appears or goes
    Argb colour;
    bool shown_after;
  };
  // Areas follow the first row's widths: label 0..60, ghost 60..100, button 100..150, cover
  // 150..200, all in rows 0..50. The shifted case reads cover's place moved down by 50.
  const std::vector<Case> cases{
      {"a label's new text",
       [](ui::Window& w) { dynamic_cast<ui::Label*>(w.FindControl("label"))->SetText("MWM"); },
       {0, 0, 60, 50}, kRed, true},
      {"a button turning hot", [](ui::Window& w) { w.FindControl("button")->SetState(ui::ControlState::kHot); },
       {100, 0, 150, 50}, kRed, true},
      {"a child hidden", [](ui::Window& w) { w.FindControl("cover")->SetVisible(false); }, {150, 0, 200, 50}, kRed,
       false},
      {"a translucent child turning opaque", [](ui::Window& w) { w.FindControl("ghost")->SetAlpha(255); },
       {60, 0, 100, 50}, kRed, true},
      {"a child of a container drawn shifted",
       [](ui::Window& w) {
         // The row is shifted down by 50 and rendered once before the colour change, so the change
         // comes after a frame already drawn shifted.
         w.FindControl("row")->SetRenderOffset(ui::Size{0, 50});
         Rendering shifted(w);
         w.FindControl("cover")->SetBkColor("green");
       },
       {150, 50, 200, 100}, kGreen, true},
  };
  for (const Case& c : cases) {
    ScopedTheme theme;
    auto window = BuildOffscreen(theme, ManyControls(R"(<Label name="label" width="60" font="big" normaltextcolor="red"/>
        <Control name="ghost" width="40" bkcolor="red" alpha="128"/>
        <Button name="button" width="50" height="50" normalcolor="green" hotcolor="red" fadehot="false"/>
        <Control name="cover" width="50" bkcolor="red"/>)"));
    ASSERT_TRUE(window);
    Rendering before(*window);
    // The case only tests kept pixels if the root actually keeps them, so it stops otherwise.
    ASSERT_TRUE(window->GetRoot()->HasKeptPixels()) << c.what;
    c.change(*window);
    Rendering after(*window);
    // The colour must show in exactly one of the two frames: absent before and present after when
    // shown_after is true, the reverse when it is false.
    EXPECT_EQ(CountOf(before, c.area, c.colour) > 0, !c.shown_after) << c.what;
    EXPECT_EQ(CountOf(after, c.area, c.colour) > 0, c.shown_after) << c.what;
  }
}

TEST(KeptPixelsTest, AnAnimationGoesOnAndAHiddenWindowKeepsNothing) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ManyControls(R"(<Control bkimage="../public/anim.gif"/>)"));
  ASSERT_TRUE(window);
  EXPECT_EQ(Rendering(*window).At(5, 5), kRed);
  ASSERT_TRUE(window->GetRoot()->HasKeptPixels());
  // The GIF starts red and must reach green within 2 s of running the loop, even though the root
  // keeps its pixels.
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return Rendering(*window).At(5, 5) == kGreen; }, 2000ms));
  // A WM_SHOWWINDOW message makes the root drop its kept pixels.
  window->OnWindowMessage(native::WM_SHOWWINDOW, 0, 0);
  EXPECT_FALSE(window->GetRoot()->HasKeptPixels());

  // A 10 by 10 window with a single control keeps no pixels, unlike the layout from ManyControls.
  auto small = BuildOffscreen(theme, R"(<Window shadowattached="false" size="10,10"><Control bkcolor="red"/></Window>)");
  ASSERT_TRUE(small);
  EXPECT_EQ(Rendering(*small).At(5, 5), kRed);
  EXPECT_FALSE(small->GetRoot()->HasKeptPixels());
}

// What an opaque child hides is worked out again when it changes.
TEST(OcclusionTest, FollowsTheChildAbove) {
  struct Case {
    const char* what;
    std::function<void(ui::Control&)> change;
  };
  // Each change must leave blue showing at 50,30. Alpha 128 and halfred blend over it, hiding
  // removes the top control, width 10 leaves x 50 uncovered, and an offset of 60 pushes the top
  // control below the 60 px window.
  const std::vector<Case> cases{
      {"made translucent", [](ui::Control& top) { top.SetAlpha(128); }},
      {"hidden", [](ui::Control& top) { top.SetVisible(false); }},
      {"given a translucent colour", [](ui::Control& top) { top.SetBkColor("halfred"); }},
      {"moved aside", [](ui::Control& top) { top.SetFixedWidth(10); }},
      {"shifted", [](ui::Control& top) { top.SetRenderOffset(ui::Size{0, 60}); }},
  };
  for (const Case& c : cases) {
    ScopedTheme theme;
    auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,60">
        <Box><Control bkcolor="blue"/><Control name="top" bkcolor="red"/></Box></Window>)");
    ASSERT_TRUE(window);
    EXPECT_EQ(Rendering(*window).At(50, 30), kRed) << c.what;
    c.change(*window->FindControl("top"));
    // A threshold rather than equality, since blended results leave blue near 127.
    EXPECT_GT(Rendering(*window).At(50, 30).b, 100) << c.what << ": the blue control below shows";
  }
}

TEST(ImageTest, DecodesEveryFrameOfAnAnimationWithItsDelay) {
  ScopedTheme theme;
  auto decoded = ui::ImageData::Decode(theme.theme_root() + "public/anim.gif");
  ASSERT_TRUE(decoded.ok());
  const auto& data = decoded.value();
  // Three frames, with the delays read in frame order as 100, 200 and 300.
  ASSERT_EQ(data->frame_count(), 3);
  EXPECT_EQ(data->delay(0), 100);
  EXPECT_EQ(data->delay(1), 200);
  EXPECT_EQ(data->delay(2), 300);
  EXPECT_EQ(ui::ImageData::Decode(theme.theme_root() + "public/red10.png").value()->frame_count(), 1);
  // A file that cannot be decoded and a file that does not exist both give an error result.
  EXPECT_FALSE(ui::ImageData::Decode(theme.theme_root() + "public/broken.png").ok());
  EXPECT_FALSE(ui::ImageData::Decode(theme.theme_root() + "public/missing.png").ok());
}

TEST(ImageTest, PlayCountStopsOnTheLastFrame) {
  ScopedTheme theme;
  // playcount 2 plays the three frames through twice, then Advance returns false.
  ui::Image image("file='../public/anim.gif' playcount='2'");
  ASSERT_TRUE(image.Load(ui::GlobalManager::GetThemeRoot(), "test", ui::GlobalManager::Images()));
  int steps = 0;
  while (image.Advance()) ++steps;
  EXPECT_EQ(steps, 5);  // frames 1, 2, 0, 1, 2 and then no more
  // Playback stops on the last frame rather than going back to the first.
  EXPECT_EQ(image.current_frame(), 2);

  // Without playcount, Advance keeps returning true; 100 calls stand in for never stopping.
  ui::Image endless("../public/anim.gif");
  ASSERT_TRUE(endless.Load(ui::GlobalManager::GetThemeRoot(), "test", ui::GlobalManager::Images()));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(endless.Advance());
}

TEST(ImageTest, ControlsShareDecodedImagesAndPathsCannotLeaveTheTheme) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,60">
      <HBox><Control bkimage="../public/red10.png"/><Control bkimage="../public/../public/red10.png"/>
            <Control name="outside" bkimage="../../../lang/zh_CN/gdstrings.ini" bkcolor="green"/></HBox></Window>)");
  ASSERT_TRUE(window);
  Rendering rendering(*window);
  // The first two paths name the same file once '..' is resolved, so a single decoded image serves
  // both.
  EXPECT_EQ(ui::GlobalManager::Images().size(), 1u);
  // The third path climbs out of the theme root and draws nothing, leaving its own green
  // background at 90,30.
  EXPECT_EQ(rendering.At(90, 30), kGreen);
}

TEST(ImageTest, AnimatedBackgroundAdvancesWithItsDelays) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="10,10">
      <Control bkimage="../public/anim.gif"/></Window>)");
  ASSERT_TRUE(window);
  EXPECT_EQ(Rendering(*window).At(5, 5), kRed);
  // Red, then green, then blue: the frames advance in order as the loop runs.
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return Rendering(*window).At(5, 5) == kGreen; }, 2000ms));
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return Rendering(*window).At(5, 5) == kBlue; }, 2000ms));
}

// A PNG under the theme root whose pixel at (x, y) is colour(x, y), ARGB.
void WritePng(const ScopedTheme& theme, const std::string& relative, int width, int height,
              const std::function<std::uint32_t(int, int)>& colour) {
  // Cairo ARGB32 stores each pixel as one native 32-bit word with alpha in the top byte, so
  // colour's 0xAARRGGBB values are stored as they are. Its alpha is premultiplied, which changes
  // nothing for the opaque colours used here.
  native::CairoPtr<cairo_surface_t> image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which can be more than width times 4, so each row's start is
    // computed from the stride.
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image.get()) +
                                                 y * cairo_image_surface_get_stride(image.get()));
    for (int x = 0; x < width; ++x) row[x] = colour(x, y);
  }
  // Tells cairo its data was written directly, before the surface is saved.
  cairo_surface_mark_dirty(image.get());
  const std::filesystem::path path = theme.theme_root() + relative;
  // Creates pic/ and any other directories under the theme root first.
  std::filesystem::create_directories(path.parent_path());
  // An ASSERT inside this void helper returns from the helper only, but the failure is still
  // recorded for the test.
  ASSERT_EQ(cairo_surface_write_to_png(image.get(), path.c_str()), CAIRO_STATUS_SUCCESS);
}

// A colour function that gives the same argb at every pixel.
std::function<std::uint32_t(int, int)> Solid(std::uint32_t argb) {
  return [argb](int, int) { return argb; };
}

// On a surface of scale 2 an image draws from its "@2x" file, cut where the description's rectangles
// (in the plain image's pixels) say, doubled; without a fitting "@2x" file the plain one is scaled up.
TEST(ImageTest, DoubleScaleDrawsTheAt2xFileCutAtTwiceTheNumbers) {
  ScopedTheme theme;
  constexpr std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, yellow = 0xFFFFFF00;
  // Told apart by colour: left and right halves, red and blue in the plain file, green and yellow in the @2x.
  WritePng(theme, "pic/halves.png", 4, 2, [&](int x, int) { return x < 2 ? red : blue; });
  WritePng(theme, "pic/halves@2x.png", 8, 4, [&](int x, int) { return x < 4 ? green : yellow; });
  WritePng(theme, "pic/odd.png", 2, 2, Solid(red));
  WritePng(theme, "pic/odd@2x.png", 3, 3, Solid(green));  // not twice the size: not used
  WritePng(theme, "pic/single.png", 2, 2, Solid(blue));
  WritePng(theme, "pic/checker.png", 2, 2, Solid(0xFF808080));
  WritePng(theme, "pic/checker@2x.png", 4, 4, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
  // Border strips one plain pixel wide: two pixels of the @2x file.
  WritePng(theme, "pic/frame.png", 3, 3, Solid(blue));
  WritePng(theme, "pic/frame@2x.png", 6, 6,
           [&](int x, int y) { return x < 2 || y < 2 || x > 3 || y > 3 ? red : green; });
  // Plain-pixel layout in one row: halves 0..2, odd 2..4, single 4..6 and checker 6..8, each 2 px
  // high, then frame 8..12 across the full height of 4.
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="12,4"><HBox>
      <Control width="2" height="2" bkimage="file='../pic/halves.png' source='2,0,4,2'"/>
      <Control width="2" height="2" bkimage="../pic/odd.png"/>
      <Control width="2" height="2" bkimage="../pic/single.png"/>
      <Control width="2" height="2" bkimage="../pic/checker.png"/>
      <Control width="4" bkimage="file='../pic/frame.png' corner='1,1,1,1'"/></HBox></Window>)");
  ASSERT_TRUE(window);

  Rendering plain(*window);
  EXPECT_EQ(plain.At(1, 1), kBlue) << "the plain file's right half";
  // The plain checker file is solid grey 0x80, read as 128 in each channel.
  EXPECT_EQ(plain.At(7, 1), (Argb{255, 128, 128, 128}));

  // At scale 2 every plain pixel is two device pixels: halves covers 0..4, odd 4..8, single 8..12,
  // checker 12..16 and frame 16..24. The source 2,0,4,2 becomes 4,0,8,4 in the @2x file, its
  // yellow right half.
  Rendering doubled(*window, 2);
  EXPECT_EQ(doubled.At(0, 0), (Argb{255, 255, 255, 0})) << "the @2x file's right half";
  EXPECT_EQ(doubled.At(3, 3), (Argb{255, 255, 255, 0}));
  EXPECT_EQ(doubled.At(5, 2), kRed) << "a @2x file of the wrong size is passed over";
  EXPECT_EQ(doubled.At(9, 2), kBlue) << "no @2x file";
  // Pixel for pixel: every device pixel keeps its own value, nothing is smoothed.
  for (int y = 0; y < 4; ++y) {
    for (int x = 12; x < 16; ++x) {
      // The @2x checker alternates black and white, black where x+y is even, starting black at
      // device 12,0.
      std::uint8_t expected = (x + y) % 2 ? 255 : 0;
      EXPECT_EQ(doubled.At(x, y), (Argb{255, expected, expected, expected})) << x << "," << y;
    }
  }
  // Frame spans device 16..24 by 0..8. Corner 1 becomes two @2x pixels, so its diagonal is red at
  // 0,1 and 6,7 and green at 2 and 5.
  for (int i : {0, 1, 6, 7}) EXPECT_EQ(doubled.At(16 + i, i), kRed) << "border " << i;
  for (int i : {2, 5}) EXPECT_EQ(doubled.At(16 + i, i), kGreen) << "middle " << i;

  // Back at scale 1, the same images draw from their plain files again.
  EXPECT_EQ(Rendering(*window).At(1, 1), kBlue);
}

// A window that keeps its pixels between frames keeps as many as the surface it is painted on has.
TEST(KeptPixelsTest, OnAScaledSurfaceThePixelsKeptAreDevicePixels) {
  ScopedTheme theme;
  WritePng(theme, "pic/checker.png", 2, 2, Solid(0xFF808080));
  WritePng(theme, "pic/checker@2x.png", 4, 4, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
  auto window = BuildOffscreen(
      theme, ManyControls(R"(<Control width="2" height="2" valign="top" bkimage="../pic/checker.png"/>)"));
  ASSERT_TRUE(window);
  // At scale 1 the plain grey file is drawn.
  EXPECT_EQ(Rendering(*window).At(0, 0), (Argb{255, 128, 128, 128}));
  ASSERT_TRUE(window->GetRoot()->HasKeptPixels());
  for (int frame = 0; frame < 2; ++frame) {  // drawn, then copied from what was kept
    Rendering doubled(*window, 2);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // Both frames must show the @2x checker pixel for pixel, so what was kept holds device
        // pixels rather than plain ones scaled up.
        std::uint8_t expected = (x + y) % 2 ? 255 : 0;
        EXPECT_EQ(doubled.At(x, y), (Argb{255, expected, expected, expected})) << x << "," << y << " frame " << frame;
      }
    }
  }
}

}  // namespace
