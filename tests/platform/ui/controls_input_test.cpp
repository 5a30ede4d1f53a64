// Scroll bars, lists and sliders driven by the mouse and the keyboard, in windows built offscreen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit_input.h"
#include "kit_test_support.h"
#include "skin/value_syntax.h"
#include "support/main_loop.h"
#include "ui/combo.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/list_container_element.h"
#include "ui/rich_edit.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_box.h"
#include "ui/slider.h"
#include "ui/tree_node.h"
#include "ui/tree_view.h"
#include "ui/virtual_list_box.h"

namespace {

using kit_test::Argb;
using kit_test::BuildOffscreen;
using kit_test::Click;
using kit_test::KeyDown;
using kit_test::Mouse;
using kit_test::Press;
using kit_test::Rendering;
using kit_test::ScopedTheme;
using native::MouseEvent;
using ui::EventArgs;
using ui::EventType;
using ui::Key;

// Opaque colours, alpha first and then red, green and blue. The image tests compare whole
// Rendering pixels against them, so a probe must land where one image alone is drawn.
constexpr Argb kRed{255, 255, 0, 0};
constexpr Argb kCyan{255, 0, 255, 255};
constexpr Argb kYellow{255, 255, 255, 0};
constexpr Argb kBlue{255, 0, 0, 255};
constexpr Argb kGreen{255, 0, 255, 0};

// Looks a control up by name and casts it to T. A missing control, or one of another type, fails
// the test through a non-fatal expectation that names it, and the null pointer still comes back to
// the caller.
template <typename T>
T* Find(ui::Window& window, const char* name) {
  auto* control = dynamic_cast<T*>(window.FindControl(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Records "<event>:<sender>" for the events of every control inside `box`.
std::vector<std::string>& Record(ui::Box& box, std::vector<std::string>& seen, std::vector<EventType> types) {
  // Attaches one bubbled handler per requested type on the container, so `seen` collects events
  // from any control inside it in the order they were raised. The handlers hold `seen` by
  // reference, so it must outlive the window's event delivery.
  for (EventType type : types) {
    box.AttachBubbledEvent(type, [&seen, type](const EventArgs& args) {
      // Every type other than select, unselect and value change is recorded as "scroll", which
      // covers the kScrollChange callers here.
      const char* what = type == EventType::kSelect     ? "select"
                         : type == EventType::kUnselect ? "unselect"
                         : type == EventType::kValueChange ? "value"
                                                           : "scroll";
      seen.push_back(std::string(what) + ":" + args.sender->GetName());
      return true;
    });
  }
  return seen;
}

// --- scroll bars ---------------------------------------------------------------------------------

TEST(ScrollBarTest, AHorizontalBarKeepsTheLengthsTheSkinWrote) {
  struct Case {
    const char* bar;
    int width, height;
  };
  // Each case gives the bar's expected size in the 300 x 100 box. The side the skin writes is kept
  // whatever the attribute order, the length along the bar's direction fills the box when not
  // given, and the thickness is 16 unless given.
  const Case cases[] = {
      {R"(<ScrollBar name="bar" width="120" hor="true"/>)", 120, 16},
      {R"(<ScrollBar name="bar" hor="true" width="120"/>)", 120, 16},
      {R"(<ScrollBar name="bar" hor="true"/>)", 300, 16},
      {R"(<ScrollBar name="bar"/>)", 16, 100},
      {R"(<ScrollBar name="bar" height="40" hor="true"/>)", 300, 40},
      {R"(<ScrollBar name="bar" width="10"/>)", 10, 100},
  };
  ScopedTheme theme;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    auto window = BuildOffscreen(theme, std::string(R"(<Window shadowattached="false" size="300,100"><Box>)") + c.bar +
                                            "</Box></Window>");
    ASSERT_TRUE(window);
    ui::Rect rect = window->FindControl("bar")->GetPos();
    EXPECT_EQ(rect.Width(), c.width);
    EXPECT_EQ(rect.Height(), c.height);
  }
}

TEST(ScrollBarTest, AStyleGivesTheBarsTheirThickness) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
    <VListBox name="list" scrollbarfloat="false" vscrollbarstyle="width=&quot;10&quot;"
              hscrollbarstyle="height=&quot;6&quot; autohidescroll=&quot;false&quot;">
      <Control name="first" height="80"/><Control height="80"/>
    </VListBox></Window>)");
  ASSERT_TRUE(window);
  auto* list = Find<ui::ScrollBox>(*window, "list");
  // The vertical bar stops at 94, above the 6-high horizontal bar. The horizontal bar stops at 90,
  // beside the 10-wide vertical one. So the corner 90..100 x 94..100 belongs to neither bar.
  EXPECT_EQ(list->GetVerticalScrollBar()->GetPos(), (ui::Rect{90, 0, 100, 94}));
  EXPECT_EQ(list->GetHorizontalScrollBar()->GetPos(), (ui::Rect{0, 94, 90, 100}));
  // Bars that do not float take their own thickness from the view.
  EXPECT_EQ(window->FindControl("first")->GetPos().Width(), 90);
  // Two rows of 80 make 160 of content. The horizontal bar leaves a view 94 high, so 66 remains to
  // scroll.
  EXPECT_EQ(list->GetScrollRange().cy, 160 - 94);
}

// A 100 x 100 list of `items` rows 50 high with a vertical bar: its buttons are 16 long, its track 68.
std::string ScrollingList(int items, const std::string& bar_style = "") {
  std::string layout = R"(<Window shadowattached="false" size="100,100"><VListBox name="list" vscrollbar="true")";
  // The style goes in as one attribute value, so callers escape its inner quotes as &quot;.
  if (!bar_style.empty()) layout += " vscrollbarstyle=\"" + bar_style + "\"";
  layout += ">";
  // Each row is 50 high, so n rows give 50n of content and a range of 50n - 100.
  for (int i = 0; i < items; ++i) layout += "<Control name=\"row" + std::to_string(i) + "\" height=\"50\"/>";
  return layout + "</VListBox></Window>";
}

TEST(ScrollBarTest, TheThumbFollowsTheMouseWhileHeld) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ScrollingList(4));
  ASSERT_TRUE(window);
  auto* list = Find<ui::ScrollBox>(*window, "list");
  // Range 100 and page 100: the thumb takes half the track (34 of 68), each pixel is about 3 rows'.
  EXPECT_EQ(list->GetVerticalScrollBar()->GetThumbRect(), (ui::Rect{84, 16, 100, 50}));
  // The press lands 14 pixels into the thumb, which spans 16..50.
  Press(*window, {92, 30});
  // The mouse moved 17 of the 34 pixels the thumb can travel (track 68 minus thumb 34). That
  // scrolls half of the range of 100, so the position is 50 and the thumb's top moves from 16 to
  // 33.
  Mouse(*window, MouseEvent::Type::kMove, {20, 47});  // off the bar: the drag goes on
  EXPECT_EQ(list->GetScrollPos().cy, 50);
  EXPECT_EQ(window->FindControl("row0")->GetPos().top, -50);
  EXPECT_EQ(list->GetVerticalScrollBar()->GetThumbRect().top, 33);
  // Far past the track's end, the position stops at the range, 100.
  Mouse(*window, MouseEvent::Type::kMove, {92, 400});
  EXPECT_EQ(list->GetScrollPos().cy, 100);
  Mouse(*window, MouseEvent::Type::kMove, {92, 30});
  EXPECT_EQ(list->GetScrollPos().cy, 0);
  Mouse(*window, MouseEvent::Type::kButtonUp, {92, 30});
  // After the release, moving over the rail no longer drags.
  Mouse(*window, MouseEvent::Type::kMove, {92, 60});
  EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST(ScrollBarTest, ButtonsStepByTheLineSizeAndRepeatWhileHeld) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ScrollingList(40, "linesize=&quot;3&quot;"));
  ASSERT_TRUE(window);
  auto* list = Find<ui::ScrollBox>(*window, "list");
  // y 95 lies on the lower button (84..100), so the click steps down by the line size, 3. The
  // click at y 5 hits the upper button and steps back to 0.
  Click(*window, {92, 95});
  EXPECT_EQ(list->GetScrollPos().cy, 3);
  Click(*window, {92, 5});
  EXPECT_EQ(list->GetScrollPos().cy, 0);
  Press(*window, {92, 95});
  // The repeat runs on the loop's timer, so the loop is run until at least four steps of 3 have
  // been taken.
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return list->GetScrollPos().cy >= 4 * 3; }));
  // Off the button the repeat waits; back on it, it goes on.
  Mouse(*window, MouseEvent::Type::kMove, {92, 50});
  // y 50 is on the rail, away from the held button; the position is read only after the mouse has
  // left it.
  int away = list->GetScrollPos().cy;
  // The repeat was seen running above; a quiet time of a few of its steps shows it waiting.
  test_support::RunLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(list->GetScrollPos().cy, away);
  // Back over the button with the press still held, the repeat resumes.
  Mouse(*window, MouseEvent::Type::kMove, {92, 95});
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return list->GetScrollPos().cy > away; }));
  Mouse(*window, MouseEvent::Type::kButtonUp, {92, 95});
  int released = list->GetScrollPos().cy;
  // Running again just before the release (seen above): a quiet time shows the release ended it.
  test_support::RunLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(list->GetScrollPos().cy, released);
}

TEST(ScrollBarTest, TheRailPagesTowardsTheMouseUntilTheThumbReachesIt) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ScrollingList(8));  // range 300, thumb 30 of 68
  ASSERT_TRUE(window);
  auto* list = Find<ui::ScrollBox>(*window, "list");
  // y 50 is on the rail below the thumb, which starts at the track's top, 16..46.
  Press(*window, {92, 50});
  EXPECT_EQ(list->GetScrollPos().cy, 100);  // a page, the list's height
  // The press paged at once (above); a quiet time of several repeat steps shows no second page.
  test_support::RunLoopFor(std::chrono::milliseconds(600));
  EXPECT_EQ(list->GetScrollPos().cy, 100);  // the thumb (28..58) has reached the mouse
  Mouse(*window, MouseEvent::Type::kButtonUp, {92, 50});
  // y 90 is past the track's end at 84. Held there, the press keeps moving the list until it
  // reaches the range's end, 300.
  Press(*window, {92, 90});
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return list->GetScrollPos().cy == 300; }));
  Mouse(*window, MouseEvent::Type::kButtonUp, {92, 90});
}

TEST(ScrollBarTest, AHeldButtonLetsGoWhenTheBarIsHiddenOrDisabled) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ScrollingList(40));
  ASSERT_TRUE(window);
  auto* list = Find<ui::ScrollBox>(*window, "list");
  ui::ScrollBar* bar = list->GetVerticalScrollBar();
  // One round hides the bar and the other disables it. The bar is restored between rounds, so both
  // begin with it shown and enabled.
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    Press(*window, {92, 95});
    hide ? bar->SetVisible(false) : bar->SetEnabled(false);
    // Taken after the change, so the step the press made at once is already counted.
    int held = list->GetScrollPos().cy;
    // The press stepped at once (a repeat follows unless it is let go): quiet times show none comes.
    test_support::RunLoopFor(std::chrono::milliseconds(500));
    EXPECT_EQ(list->GetScrollPos().cy, held);
    hide ? bar->SetVisible(true) : bar->SetEnabled(true);
    // With the bar usable again and the mouse over the button, a press still held would resume the
    // repeat. An unchanged position shows the hide or disable let it go.
    Mouse(*window, MouseEvent::Type::kMove, {92, 95});
    test_support::RunLoopFor(std::chrono::milliseconds(500));
    EXPECT_EQ(list->GetScrollPos().cy, held);
    Mouse(*window, MouseEvent::Type::kButtonUp, {92, 95});
  }
}

TEST(ScrollBarTest, EachPartDrawsItsOwnState) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ScrollingList(4,
      "button2normalimage=&quot;../public/red10.png&quot; button2hotimage=&quot;../public/cyan.jpg&quot; "
      "thumbnormalimage=&quot;../public/red10.png&quot; thumbhotimage=&quot;../public/cyan.jpg&quot; "
      "thumbpushedimage=&quot;../public/yellow.bmp&quot;"));
  ASSERT_TRUE(window);
  // With four rows the thumb spans 16..50, so y 30 is on it; y 92 is inside the lower button,
  // 84..100.
  constexpr int kThumbY = 30;
  constexpr int kButton2Y = 92;
  // Hovering the lower button makes it hot (cyan) while the thumb keeps its normal image (red).
  // Moving onto the thumb below swaps the two.
  Mouse(*window, MouseEvent::Type::kMove, {92, kButton2Y});
  {
    Rendering shown(*window);
    EXPECT_EQ(shown.At(92, kButton2Y), kCyan);
    EXPECT_EQ(shown.At(92, kThumbY), kRed);
  }
  Mouse(*window, MouseEvent::Type::kMove, {92, kThumbY});
  {
    Rendering shown(*window);
    EXPECT_EQ(shown.At(92, kButton2Y), kRed);
    EXPECT_EQ(shown.At(92, kThumbY), kCyan);
  }
  // Pressing the thumb gives it its pushed image, looked for after the drag at the track's end.
  Mouse(*window, MouseEvent::Type::kButtonDown, {92, kThumbY});
  Mouse(*window, MouseEvent::Type::kMove, {92, kButton2Y});  // dragged over the button: the thumb has the mouse
  {
    Rendering shown(*window);
    EXPECT_EQ(shown.At(92, 70), kYellow);  // the thumb, dragged to the end
    EXPECT_EQ(shown.At(92, kButton2Y), kRed);
  }
}

TEST(ScrollBarTest, ABarWithoutImagesShowsTheKitsLookInItsStates) {
  ScopedTheme theme;
  struct Case {
    const char* what;
    std::string layout;
    // Tells whether the bar, with no image given, falls back to the kit's own drawing, or whether
    // the skin draws it.
    bool kit_look;
  } cases[] = {
      {"a list's bar", ScrollingList(4), true},
      {"a text box's bar",
       R"(<Window shadowattached="false" size="100,100"><RichEdit name="list" vscrollbar="true"/></Window>)", true},
      {"a bar given one image", ScrollingList(4, "thumbhotimage=&quot;../public/cyan.jpg&quot;"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = BuildOffscreen(theme, c.layout);
    ASSERT_TRUE(window);
    // The control named "list" is a ScrollBox in two cases and a RichEdit in the third. Exactly
    // one cast succeeds, and it decides where the bar comes from.
    ui::Control* owner = window->FindControl("list");
    auto* list = dynamic_cast<ui::ScrollBox*>(owner);
    auto* edit = dynamic_cast<ui::RichEdit*>(owner);
    if (edit) {
      // Forty empty lines are more than the text box shows, so its bar has something to scroll and
      // appears.
      edit->SetText(std::string(40, '\n'));
      edit->SetSelection(0, 0);  // the view back at the top
    }
    ui::ScrollBar* bar = list ? list->GetVerticalScrollBar() : edit->GetVerticalScrollBar();
    ASSERT_TRUE(bar && bar->IsVisible());
    ui::Rect thumb = bar->GetThumbRect();
    // The probes are the thumb's centre, a point 4 pixels below the thumb on the rail, and a point
    // 8 above the bar's bottom, inside the 16-long lower button.
    ui::Point on_thumb{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ui::Point on_rail{on_thumb.x, thumb.bottom + 4};
    ui::Point on_arrow{on_thumb.x, bar->GetPos().bottom - 8};
    // Keeps the rail probe above the lower button, where it would read the arrow's pixels instead.
    ASSERT_LT(on_rail.y, bar->GetPos().bottom - 16);
    std::vector<std::uint8_t> thumb_alpha;
    Rendering normal(*window);
    thumb_alpha.push_back(normal.At(on_thumb.x, on_thumb.y).a);
    // With even one image given, nothing is drawn in the normal state: the rail and the thumb stay
    // fully transparent.
    if (!c.kit_look) {
      EXPECT_EQ(normal.At(on_rail.x, on_rail.y).a, 0) << "the skin draws the bar";
      EXPECT_EQ(thumb_alpha.back(), 0) << "the skin draws the bar";
      continue;
    }
    // The kit's look is told apart by alpha alone: a faint rail, with a thumb and an arrow both
    // stronger than it.
    EXPECT_GT(normal.At(on_rail.x, on_rail.y).a, 0);
    EXPECT_GT(thumb_alpha.back(), normal.At(on_rail.x, on_rail.y).a);
    EXPECT_GT(normal.At(on_arrow.x, on_arrow.y).a, normal.At(on_rail.x, on_rail.y).a);
    // Alpha is sampled at the thumb's centre in the normal, hot and pushed states in turn. The
    // release afterwards leaves the bar back in its normal state.
    Mouse(*window, MouseEvent::Type::kMove, on_thumb);
    thumb_alpha.push_back(Rendering(*window).At(on_thumb.x, on_thumb.y).a);
    Mouse(*window, MouseEvent::Type::kButtonDown, on_thumb);
    thumb_alpha.push_back(Rendering(*window).At(on_thumb.x, on_thumb.y).a);
    Mouse(*window, MouseEvent::Type::kButtonUp, on_thumb);
    EXPECT_LT(thumb_alpha[0], thumb_alpha[1]) << "hot shows stronger than normal";
    EXPECT_LT(thumb_alpha[1], thumb_alpha[2]) << "pushed shows stronger than hot";
  }
}

TEST(ScrollBarTest, ABarOnItsOwnHasARangeOf100AndHidesWithNothingToScroll) {
  // Each case lists the attributes, the expected range and position, and whether the bar shows. A
  // range of 0 hides the bar unless autohidescroll is false, in either attribute order.
  struct Case {
    const char* attributes;
    int range, value;
    bool visible;
  } cases[] = {
      {"", 100, 0, true},
      {R"(value="40")", 100, 40, true},
      {R"(value="150" range="200")", 200, 150, true},
      {R"(range="0")", 0, 0, false},
      {R"(range="0" autohidescroll="false")", 0, 0, true},
      {R"(autohidescroll="false" range="0")", 0, 0, true},
  };
  ScopedTheme theme;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    auto window = BuildOffscreen(theme, std::string(R"(<Window shadowattached="false" size="100,100"><HBox>
      <ScrollBar name="bar" )") + c.attributes + "/></HBox></Window>");
    ASSERT_TRUE(window);
    auto* bar = Find<ui::ScrollBar>(*window, "bar");
    EXPECT_EQ(bar->GetScrollRange(), c.range);
    EXPECT_EQ(bar->GetScrollPos(), c.value);
    EXPECT_EQ(bar->IsVisible(), c.visible);
    // The track is the bar's 100 minus two 16-long buttons, 68; a shorter thumb shows that one
    // page is only part of the range.
    if (c.range > 0) EXPECT_LT(bar->GetThumbRect().Height(), 100 - 2 * 16) << "the thumb shows its share";
    // Something to scroll again: the bar shows.
    bar->SetScrollRange(10);
    EXPECT_TRUE(bar->IsVisible());
  }
}

TEST(ScrollBarTest, ABarOnItsOwnTakesKeysAndTheWheelAndRaisesScrollChange) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
    <HBox name="root"><ScrollBar name="bar" range="100" linesize="5"/></HBox></Window>)");
  ASSERT_TRUE(window);
  auto* bar = Find<ui::ScrollBar>(*window, "bar");
  std::vector<std::string> seen;
  Record(*Find<ui::Box>(*window, "root"), seen, {EventType::kScrollChange});
  Click(*window, {8, 50});  // the rail, below the thumb: a page down, and the focus
  EXPECT_EQ(window->GetFocus(), bar);
  int paged = bar->GetScrollPos();
  EXPECT_GT(paged, 0);
  // Down steps by the linesize, 5, and End goes to the range, 100.
  KeyDown(*window, {Key::kDown});
  EXPECT_EQ(bar->GetScrollPos(), paged + 5);
  KeyDown(*window, {Key::kEnd});
  EXPECT_EQ(bar->GetScrollPos(), 100);
  KeyDown(*window, {Key::kEnd});  // no change, no event
  // A positive delta of 120 moves back one line, from 100 to 95.
  Mouse(*window, MouseEvent::Type::kWheel, {8, 50}, {.wheel_delta = 120});
  EXPECT_EQ(bar->GetScrollPos(), 95);
  // Four changes raised events: the page, Down, the first End and the wheel. The second End
  // changed nothing and raised nothing.
  EXPECT_EQ(seen.size(), 4u);
}

TEST(ScrollBoxTest, KeysScrollAListWithNothingToSelect) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ScrollingList(8));
  ASSERT_TRUE(window);
  auto* list = Find<ui::ScrollBox>(*window, "list");
  list->SetFocus();
  KeyDown(*window, {Key::kDown});
  // Eight rows of 50 give a range of 300. Down scrolls 30, Page Down the view's height of 100, and
  // End and Home go to 300 and 0.
  EXPECT_EQ(list->GetScrollPos().cy, 30);
  KeyDown(*window, {Key::kPageDown});
  EXPECT_EQ(list->GetScrollPos().cy, 130);
  KeyDown(*window, {Key::kEnd});
  EXPECT_EQ(list->GetScrollPos().cy, 300);
  KeyDown(*window, {Key::kHome});
  EXPECT_EQ(list->GetScrollPos().cy, 0);
}

// --- lists ---------------------------------------------------------------------------------------

// A 100 x 100 list of ten items 30 high ("i0".."i9"), "i3" disabled.
std::string ItemList(const std::string& list_attributes = "", const std::string& item2 = "") {
  // list_attributes go inside the list's tag; item2 goes inside i2's tag only.
  std::string layout = R"(<Window shadowattached="false" size="100,100"><VListBox name="list" vscrollbar="true" )" +
                       list_attributes + ">";
  for (int i = 0; i < 10; ++i) {
    layout += "<ListContainerElement name=\"i" + std::to_string(i) + "\" height=\"30\"";
    // i3 is disabled so that the key and wheel tests can check it is skipped.
    if (i == 3) layout += " enabled=\"false\"";
    if (i == 2) layout += " " + item2;
    layout += "/>";
  }
  return layout + "</VListBox></Window>";
}

TEST(ListTest, OneItemIsSelectedAtATime) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ItemList("", R"(selected="true")"));
  ASSERT_TRUE(window);
  auto* list = Find<ui::ListBox>(*window, "list");
  EXPECT_EQ(list->GetCurSel(), 2);
  std::vector<std::string> seen;
  Record(*list, seen, {EventType::kSelect, EventType::kUnselect});
  // Item n spans 30n..30n+30, so y 10 is on i0 and y 40 on i1.
  Click(*window, {20, 10});
  Click(*window, {20, 40});
  Click(*window, {20, 40});  // a selected item stays selected
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_FALSE(Find<ui::ListContainerElement>(*window, "i0")->IsSelected());
  EXPECT_FALSE(Find<ui::ListContainerElement>(*window, "i2")->IsSelected());
  // For each change the new item's select comes before the old item's unselect. The repeated click
  // on i1 added nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"select:i0", "unselect:i2", "select:i1", "unselect:i0"}));
  // Selecting an item directly, not by a click, still moves the list's choice and unselects i1.
  Find<ui::ListContainerElement>(*window, "i5")->Selected(true);
  EXPECT_EQ(list->GetCurSel(), 5);
  EXPECT_FALSE(Find<ui::ListContainerElement>(*window, "i1")->IsSelected());
}

TEST(ListTest, KeysMoveTheSelectionAndScrollItIntoView) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ItemList());
  ASSERT_TRUE(window);
  auto* list = Find<ui::ListBox>(*window, "list");
  Click(*window, {20, 10});
  struct Step {
    Key key;
    int selected, scroll;
  };
  // The 300 of content give a range of 200, and the view scrolls only as far as needed. i4 ends at
  // 150, so the position is 50. i8 (240..270) is already in view at 200. i5 ends at 180, so the
  // position is 80. Page Up to i2 puts its top, 60, at the top of the view.
  const Step steps[] = {
      {Key::kDown, 1, 0},      {Key::kDown, 2, 0}, {Key::kDown, 4, 50},  // i3 is disabled
      {Key::kEnd, 9, 200},     {Key::kUp, 8, 200}, {Key::kHome, 0, 0},
      {Key::kPageDown, 2, 0},  // three rows a page; short of the disabled i3
      {Key::kPageDown, 5, 80}, {Key::kPageUp, 2, 60},
  };
  for (const Step& step : steps) {
    KeyDown(*window, {step.key});
    EXPECT_EQ(list->GetCurSel(), step.selected) << "key " << static_cast<int>(step.key);
    EXPECT_EQ(list->GetScrollPos().cy, step.scroll) << "key " << static_cast<int>(step.key);
  }
}

TEST(ListTest, ArrowsInAGridMoveAlongRowsAndColumns) {
  ScopedTheme theme;
  // The 90 x 60 window shows three columns and two of the four rows that twelve 30 x 30 tiles
  // fill.
  std::string layout = R"(<Window shadowattached="false" size="90,60">
    <TileListBox name="list" vscrollbar="true" columns="3" itemsize="30,30">)";
  for (int i = 0; i < 12; ++i) layout += "<ListContainerElement name=\"t" + std::to_string(i) + "\"/>";
  auto window = BuildOffscreen(theme, layout + "</TileListBox></Window>");
  ASSERT_TRUE(window);
  auto* list = Find<ui::ListBox>(*window, "list");
  Click(*window, {5, 5});
  struct Step {
    Key key;
    int selected;
  };
  // Up and Down move by the three columns, and Left and Right by one. A page is the two rows
  // shown, six items: t4 plus six is t10, and t6 minus six is t0.
  for (Step step : {Step{Key::kDown, 3}, Step{Key::kRight, 4}, Step{Key::kPageDown, 10}, Step{Key::kUp, 7},
                    Step{Key::kLeft, 6}, Step{Key::kPageUp, 0}}) {
    KeyDown(*window, {step.key});
    EXPECT_EQ(list->GetCurSel(), step.selected) << "key " << static_cast<int>(step.key);
  }
}

TEST(ListTest, UpAndDownInAGridMoveByTheCellsShownPastHiddenItems) {
  ScopedTheme theme;
  // t1 is hidden: the cells are t0 t2 t3 / t4 t5 t6 / t7 t8.
  std::string layout = R"(<Window shadowattached="false" size="90,90">
    <TileListBox name="list" columns="3" itemsize="30,30">)";
  for (int i = 0; i < 9; ++i) {
    layout += "<ListContainerElement name=\"t" + std::to_string(i) + (i == 1 ? "\" visible=\"false\"/>" : "\"/>");
  }
  auto window = BuildOffscreen(theme, layout + "</TileListBox></Window>");
  ASSERT_TRUE(window);
  auto* list = Find<ui::ListBox>(*window, "list");
  Click(*window, {5, 5});
  ASSERT_EQ(list->GetCurSel(), 0);
  struct Step {
    Key key;
    int selected;
  };
  // Moves go by cell, not by index. From t0, Down reaches cell 3, which is t4. From t8 (cell 7),
  // Up reaches cell 4, t5. From t5, Up reaches cell 1, t2.
  for (Step step : {Step{Key::kDown, 4}, Step{Key::kDown, 7}, Step{Key::kRight, 8}, Step{Key::kUp, 5},
                    Step{Key::kUp, 2}, Step{Key::kDown, 5}}) {
    KeyDown(*window, {step.key});
    EXPECT_EQ(list->GetCurSel(), step.selected) << "key " << static_cast<int>(step.key);
  }
}

TEST(ListTest, ScrollSelectTurnsTheWheelIntoSelection) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, ItemList(R"(scrollselect="true")"));
  ASSERT_TRUE(window);
  auto* list = Find<ui::ListBox>(*window, "list");
  // A step down with nothing selected selects the first item; -240 then counts as two steps, i0 to
  // i2.
  Mouse(*window, MouseEvent::Type::kWheel, {20, 50}, {.wheel_delta = -120});
  EXPECT_EQ(list->GetCurSel(), 0);
  Mouse(*window, MouseEvent::Type::kWheel, {20, 50}, {.wheel_delta = -240});
  EXPECT_EQ(list->GetCurSel(), 2);
  // One step from i2 skips the disabled i3 to i4, and brings i4's bottom, 150, into the 100-high
  // view: 50.
  Mouse(*window, MouseEvent::Type::kWheel, {20, 50}, {.wheel_delta = -120});
  EXPECT_EQ(list->GetCurSel(), 4);
  EXPECT_EQ(list->GetScrollPos().cy, 50);
  Mouse(*window, MouseEvent::Type::kWheel, {20, 50}, {.wheel_delta = 120});
  EXPECT_EQ(list->GetCurSel(), 2);
}

// Rows "row <n>", each a label item 20 high; counts what it made and filled.
class CountingRows : public ui::VirtualListBox::DataProvider {
 public:
  CountingRows(int rows, int& made, int& filled) : rows_(rows), made_(made), filled_(filled) {}
  int GetItemCount() const override { return rows_; }
  // Each item made is 20 high and named from the running count (item1, item2, ...), so a name
  // identifies the object showing a row.
  std::unique_ptr<ui::ListContainerElement> CreateItem() override {
    ++made_;
    auto item = std::make_unique<ui::ListContainerElement>();
    item->SetFixedHeight(20);
    item->SetName("item" + std::to_string(made_));
    return item;
  }
  void FillItem(ui::ListContainerElement& item, int row) override {
    ++filled_;
    item.SetText("row " + std::to_string(row));
  }

 private:
  int rows_;
  int& made_;
  int& filled_;
};

// The label of the item shown at `y`.
std::string RowAt(ui::Window& window, int y) {
  // Hit-tests at x 20 in window coordinates; a point with no item under it gives an empty string.
  auto* item = dynamic_cast<ui::ListContainerElement*>(window.FindControl(ui::Point{20, y}));
  return item ? item->GetText() : "";
}

TEST(VirtualListTest, MakesItemsOnlyForTheRowsInView) {
  ScopedTheme theme;
  int made_for[2] = {0, 0};
  int rows[2] = {30, 10000};
  for (int i = 0; i < 2; ++i) {
    auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
      <VirtualListBox name="list" vscrollbar="true"/></Window>)");
    ASSERT_TRUE(window);
    auto* list = Find<ui::VirtualListBox>(*window, "list");
    int filled = 0;
    list->SetDataProvider(std::make_unique<CountingRows>(rows[i], made_for[i], filled));
    // Layout is flushed so that the items for the rows in view exist before they are read.
    window->FlushLayout();
    // Rows of 20 in a 100-high view: 30 rows give a range of 400, and 10000 rows give 199900.
    EXPECT_EQ(list->GetScrollRange().cy, rows[i] * 20 - 100);
    EXPECT_EQ(RowAt(*window, 5), "row 0");
    EXPECT_EQ(RowAt(*window, 85), "row 4");
    // A step down fills the one row that came into view.
    int before = filled;
    list->SetScrollPos({0, 20});
    // Scrolling by one row brings exactly one new row into view, so only that row is filled.
    EXPECT_EQ(filled - before, 1);
    EXPECT_EQ(RowAt(*window, 85), "row 5");
    KeyDown(*window, {Key::kEnd});  // nothing focused: no effect
    list->SetScrollPos({0, list->GetScrollRange().cy});
    EXPECT_EQ(RowAt(*window, 85), "row " + std::to_string(rows[i] - 1));
    // The 100-high view shows five rows, or six when one is cut at each edge, so no more items
    // than that exist.
    EXPECT_LE(list->GetCount(), 6);
  }
  // The number of items made depends only on the rows in view, not on the row count.
  EXPECT_EQ(made_for[0], made_for[1]);
}

TEST(VirtualListTest, SelectionIsKeptByRowAcrossScrolling) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
    <VirtualListBox name="list" vscrollbar="true"/></Window>)");
  ASSERT_TRUE(window);
  auto* list = Find<ui::VirtualListBox>(*window, "list");
  int made = 0;
  int filled = 0;
  list->SetDataProvider(std::make_unique<CountingRows>(10000, made, filled));
  window->FlushLayout();
  std::vector<std::string> seen;
  Record(*list, seen, {EventType::kSelect, EventType::kUnselect});
  // y 25 falls in row 1, which spans 20..40.
  Click(*window, {20, 25});
  EXPECT_EQ(list->GetCurSel(), 1);
  KeyDown(*window, {Key::kPageDown});  // five rows a page
  EXPECT_EQ(list->GetCurSel(), 6);
  // Row 6 spans 120..140, so the view scrolls until its bottom is at 140, giving 40. y 95 in the
  // view is 135 of content, which is row 6.
  EXPECT_EQ(list->GetScrollPos().cy, 40);
  EXPECT_EQ(RowAt(*window, 95), "row 6");
  KeyDown(*window, {Key::kEnd});
  EXPECT_EQ(list->GetCurSel(), 9999);
  EXPECT_EQ(list->GetScrollPos().cy, 199900);
  // Back at the top, row 1 shows unselected: the selection went with the row, not the item.
  list->SetScrollPos({0, 0});
  // The item now showing row 1 is found by its position, whichever object it is.
  auto* row1 = dynamic_cast<ui::ListContainerElement*>(window->FindControl(ui::Point{20, 25}));
  ASSERT_NE(row1, nullptr);
  EXPECT_FALSE(row1->IsSelected());
  // The first select came from the same item object that shows row 1 again now.
  EXPECT_EQ(seen.front(), "select:" + row1->GetName());
  EXPECT_EQ(seen.size(), 5u);  // select row 1; unselect it, select row 6; unselect it, select row 9999
  EXPECT_LE(made, 6);
}

TEST(ListTest, TheTabKeyStopsAtTheListOnceAndAtTheSliderBarAndCombo) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,100">
    <HBox><Button name="ok" width="50"/>
      <VListBox name="list" width="100"><ListContainerElement name="a" height="20"/><ListContainerElement height="20"/></VListBox>
      <Slider name="slider" width="100"/><ScrollBar name="bar"/>
      <Combo name="combo" width="40"><ListContainerElement text="a"/><ListContainerElement text="b"/></Combo>
    </HBox></Window>)");
  ASSERT_TRUE(window);
  std::vector<std::string> stops;
  // Five Tabs, starting from no focus, visit each stop once; the list's two items are not stops of
  // their own.
  for (int i = 0; i < 5; ++i) {
    KeyDown(*window, {Key::kTab});
    stops.push_back(window->GetFocus() ? window->GetFocus()->GetName() : "");
  }
  EXPECT_EQ(stops, (std::vector<std::string>{"ok", "list", "slider", "bar", "combo"}));
  // Focused by Tab, the combo takes the arrows.
  KeyDown(*window, {Key::kDown});
  EXPECT_EQ(Find<ui::Combo>(*window, "combo")->GetCurSel(), 0);
  // Focused by Tab, the list takes the arrows.
  KeyDown(*window, {Key::kTab});
  KeyDown(*window, {Key::kTab});
  KeyDown(*window, {Key::kDown});
  EXPECT_EQ(Find<ui::ListBox>(*window, "list")->GetCurSel(), 0);
}

// --- disabled controls ---------------------------------------------------------------------------

TEST(DisabledControlTest, TakesNoMouseInputAndRaisesNothing) {
  // A button that asks for the context menu and a list that scrolls, side by side in one container.
  constexpr const char* kLayout = R"(<Window shadowattached="false" size="200,100"><HBox name="row">
    <Button name="button" width="100" height="100" menu="true"/>
    <VListBox name="list" width="100" vscrollbar="true"><Control height="80"/><Control height="80"/></VListBox>
    </HBox></Window>)";
  using Window = ui::Window;
  // Each input goes to a fresh window. The list's two 80-high rows overflow its height of 100, so
  // an enabled list can scroll.
  struct Input {
    const char* what;
    std::function<void(Window&)> give;
  } inputs[] = {
      {"a click on the button", [](Window& w) { Click(w, {50, 50}); }},
      {"a double click on the button",
       [](Window& w) {
         Mouse(w, MouseEvent::Type::kDoubleClick, {50, 50});
         Mouse(w, MouseEvent::Type::kButtonUp, {50, 50});
       }},
      {"a right click on the button",
       [](Window& w) { Mouse(w, MouseEvent::Type::kButtonDown, {50, 50}, {.button = 3}); }},
      {"the wheel over the button",
       [](Window& w) { Mouse(w, MouseEvent::Type::kWheel, {50, 50}, {.wheel_delta = -120}); }},
      {"the wheel over the list",
       [](Window& w) { Mouse(w, MouseEvent::Type::kWheel, {150, 50}, {.wheel_delta = -120}); }},
      {"a click on the list's scroll bar", [](Window& w) { Click(w, {192, 95}); }},
  };
  ScopedTheme theme;
  // Three rounds: nothing disabled, the button and the list disabled themselves, and only their
  // container "row" disabled.
  for (const char* disabled : {"", "button list", "row"}) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(input.what) + (*disabled ? ", disabled: " : ", all enabled") + disabled);
      auto window = BuildOffscreen(theme, kLayout);
      ASSERT_TRUE(window);
      std::vector<std::string> seen;
      for (const char* name : {"button", "list"}) {
        // kAll reports every event of the two controls. Hover, move and cursor events are dropped;
        // everything else is recorded, a click as "click" and any other type by its skin name.
        window->FindControl(name)->AttachEvent(EventType::kAll, [&seen](const EventArgs& args) {
          switch (args.type) {
            case EventType::kMouseEnter:
            case EventType::kMouseLeave:
            case EventType::kMouseMove:
            case EventType::kMouseHover:
            case EventType::kSetCursor:
              break;
            default:
              seen.push_back(args.type == EventType::kClick ? "click" : std::string(skin::EventTypeName(args.type)));
          }
          return true;
        });
      }
      // Splits the space-separated names. For an empty string the loop never runs. The last name
      // ends at the string's end, because find gives npos and min clamps it.
      std::string names = disabled;
      for (size_t at = 0; at < names.size();) {
        size_t end = std::min(names.find(' ', at), names.size());
        window->FindControl(names.substr(at, end - at))->SetEnabled(false);
        at = end + 1;
      }
      input.give(*window);
      int scrolled = Find<ui::ScrollBox>(*window, "list")->GetScrollPos().cy;
      // With controls disabled either way, no event may be recorded and nothing may scroll. With
      // all enabled, each input must show up as an event or as scrolling.
      if (*disabled) {
        EXPECT_EQ(seen, std::vector<std::string>{});
        EXPECT_EQ(scrolled, 0);
      } else {
        EXPECT_TRUE(!seen.empty() || scrolled > 0) << "the input reaches an enabled control";
      }
    }
  }
}

// --- slider --------------------------------------------------------------------------------------

// A slider 200 x 20 at the window's origin: 0..100 in steps of 10, a 10 x 10 thumb.
constexpr const char* kSlider = R"(<Window shadowattached="false" size="220,40">
  <HBox name="root"><Slider name="slider" width="200" height="20" step="10" thumbsize="10,10"/></HBox></Window>)";

// A 200 x 200 tree, rows 20 high: a (a1, a2 (a2x)), b.
constexpr const char* kTree = R"(<Window shadowattached="false" size="200,200">
  <TreeView name="tree" indent="16">
    <TreeNode name="a" height="20"><TreeNode name="a1" height="20"/><TreeNode name="a2" height="20"><TreeNode name="a2x" height="20"/></TreeNode></TreeNode>
    <TreeNode name="b" height="20"/>
  </TreeView>
</Window>)";

TEST(TreeTest, NestedNodesAreRowsBelowTheirParentIndentedByLevel) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kTree);
  ASSERT_TRUE(window);
  auto* tree = Find<ui::TreeView>(*window, "tree");
  // The count includes every node, nested ones too, in their top-to-bottom order.
  ASSERT_EQ(tree->GetCount(), 5);
  struct Row {
    const char* name;
    int left, top, depth;
  };
  // Each level indents by 16, and the rows stack 20 apart in that order whatever their depth.
  const Row rows[] = {{"a", 0, 0, 0}, {"a1", 16, 20, 1}, {"a2", 16, 40, 1}, {"a2x", 32, 60, 2}, {"b", 0, 80, 0}};
  for (int i = 0; i < 5; ++i) {
    auto* node = Find<ui::TreeNode>(*window, rows[i].name);
    EXPECT_EQ(tree->GetItemAt(i), node) << rows[i].name;
    EXPECT_EQ(node->GetPos().left, rows[i].left) << rows[i].name;
    EXPECT_EQ(node->GetPos().top, rows[i].top) << rows[i].name;
    EXPECT_EQ(node->GetDepth(), rows[i].depth) << rows[i].name;
  }
  // A node added later goes to the end of its parent's subtree.
  auto extra = std::make_unique<ui::TreeNode>();
  extra->SetName("a3");
  Find<ui::TreeNode>(*window, "a")->Add(std::move(extra));
  // a3 goes after a2x, the last node of a's subtree, at index 4 and before b.
  EXPECT_EQ(tree->GetItemIndex(window->FindControl("a3")), 4);
  // Removing a node takes its subtree with it.
  tree->Remove(window->FindControl("a2"));
  EXPECT_EQ(tree->GetCount(), 4);
  EXPECT_EQ(window->FindControl("a2x"), nullptr);
}

TEST(TreeTest, ClicksAndKeysExpandAndCollapse) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kTree);
  ASSERT_TRUE(window);
  auto* tree = Find<ui::TreeView>(*window, "tree");
  auto* a = Find<ui::TreeNode>(*window, "a");
  auto* a2 = Find<ui::TreeNode>(*window, "a2");
  // Names of the visible nodes in flat order, each followed by a space.
  auto shown = [&] {
    std::string names;
    for (int i = 0; i < tree->GetCount(); ++i) {
      if (tree->GetItemAt(i)->IsVisible()) names += tree->GetItemAt(i)->GetName() + " ";
    }
    return names;
  };
  // A click beside the expander only selects.
  Click(*window, {50, 10});
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(shown(), "a a1 a2 a2x b ");
  // A double click comes as a click, then the double-click press and its release: a toggles once.
  Mouse(*window, MouseEvent::Type::kButtonDown, {50, 10}, {.time = 1000});
  Mouse(*window, MouseEvent::Type::kButtonUp, {50, 10}, {.time = 1010});
  Mouse(*window, MouseEvent::Type::kDoubleClick, {50, 10}, {.time = 1100});
  Mouse(*window, MouseEvent::Type::kButtonUp, {50, 10}, {.time = 1110});
  // Only the double-click press toggled a; the click before it only selected a, which was already
  // selected.
  EXPECT_EQ(shown(), "a b ");
  // Positions are read after a layout flush; with a collapsed, b moves up to the second row.
  window->FlushLayout();
  EXPECT_EQ(Find<ui::TreeNode>(*window, "b")->GetPos().top, 20);
  // A click on the expander (the node's first `indent` pixels) toggles; on a node without children
  // it does nothing.
  EXPECT_EQ(a->GetExpanderRect(), (ui::Rect{0, 0, 16, 20}));
  Click(*window, {8, 10});
  EXPECT_EQ(shown(), "a a1 a2 a2x b ");
  Click(*window, {24, 30});  // a1's expander
  EXPECT_EQ(shown(), "a a1 a2 a2x b ");
  Click(*window, {50, 10});
  // a2 is collapsed first; then collapsing and re-expanding a shows that each child keeps its own
  // state.
  a2->SetExpanded(false);
  a->SetExpanded(false);
  a->SetExpanded(true);  // a2 stays collapsed
  EXPECT_EQ(shown(), "a a1 a2 b ");
  struct Step {
    Key key;
    const char* selected;
    const char* shown;
  };
  // Left collapses an expanded node and otherwise moves to the parent. Right expands a collapsed
  // node and otherwise moves to the first child. Plus and Minus only expand and collapse.
  const Step steps[] = {
      {Key::kLeft, "a", "a b "},            {Key::kRight, "a", "a a1 a2 b "},
      {Key::kRight, "a1", "a a1 a2 b "},    {Key::kDown, "a2", "a a1 a2 b "},
      {Key::kPlus, "a2", "a a1 a2 a2x b "}, {Key::kMinus, "a2", "a a1 a2 b "},
      {Key::kLeft, "a", "a a1 a2 b "},      {Key::kMinus, "a", "a b "},
  };
  for (const Step& step : steps) {
    KeyDown(*window, {step.key});
    EXPECT_EQ(tree->GetItemAt(tree->GetCurSel())->GetName(), step.selected) << "key " << static_cast<int>(step.key);
    EXPECT_EQ(shown(), step.shown) << "key " << static_cast<int>(step.key);
  }
}

TEST(SliderTest, APressOnTheBarJumpsAndTheThumbFollowsTheMouse) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kSlider);
  ASSERT_TRUE(window);
  auto* slider = Find<ui::Slider>(*window, "slider");
  std::vector<std::string> seen;
  Record(*Find<ui::Box>(*window, "root"), seen, {EventType::kValueChange});
  // Each pixel is half a unit on this 200-wide slider: 61 gives 30.5, whose nearest step is 30.
  Press(*window, {61, 10});
  EXPECT_EQ(slider->GetValue(), 30);
  Mouse(*window, MouseEvent::Type::kMove, {151, 35});  // off the slider: the drag goes on
  EXPECT_EQ(slider->GetValue(), 80);                // 75.5 rounds to the step above
  // Past the slider's end the value stops at its maximum, 100. After the release, moves change
  // nothing.
  Mouse(*window, MouseEvent::Type::kMove, {500, 10});
  EXPECT_EQ(slider->GetValue(), 100);
  Mouse(*window, MouseEvent::Type::kButtonUp, {500, 10});
  Mouse(*window, MouseEvent::Type::kMove, {20, 10});
  EXPECT_EQ(slider->GetValue(), 100);
  // Grabbed off its centre, the thumb keeps its place under the mouse.
  ui::Rect thumb = slider->GetThumbRect();
  // The press lands on the thumb one pixel in from its left, so the thumb does not jump and the
  // value stays 100.
  Press(*window, {thumb.left + 1, 10});
  EXPECT_EQ(slider->GetValue(), 100);
  // Moving 40 pixels left is 20 units, so the value goes from 100 to 80.
  Mouse(*window, MouseEvent::Type::kMove, {thumb.left + 1 - 40, 10});
  EXPECT_EQ(slider->GetValue(), 80);
  Mouse(*window, MouseEvent::Type::kButtonUp, {thumb.left - 39, 10});
  // Four changes: 30, 80, 100 and 80. The press on the thumb and the releases changed nothing, so
  // they raised nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"value:slider", "value:slider", "value:slider", "value:slider"}));
}

TEST(SliderTest, ADragEndsWhenTheSliderIsHiddenOrDisabled) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kSlider);
  ASSERT_TRUE(window);
  auto* slider = Find<ui::Slider>(*window, "slider");
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    // 101 gives 50.5, whose nearest step is 50.
    Press(*window, {101, 10});
    hide ? slider->SetVisible(false) : slider->SetEnabled(false);
    hide ? slider->SetVisible(true) : slider->SetEnabled(true);
    Mouse(*window, MouseEvent::Type::kMove, {181, 10});  // a mere hover
    // If the drag were still going, 181 would have set the value to 90.
    EXPECT_EQ(slider->GetValue(), 50);
    Mouse(*window, MouseEvent::Type::kButtonUp, {181, 10});
  }
}

TEST(SliderTest, ArrowKeysMoveByStep) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kSlider);
  ASSERT_TRUE(window);
  auto* slider = Find<ui::Slider>(*window, "slider");
  // The click sets 50 and gives the slider the focus.
  Click(*window, {101, 10});
  EXPECT_EQ(window->GetFocus(), slider);
  struct Step {
    Key key;
    int value;
  };
  // Right and Up add the step of 10, and Left and Down take it away. End and Home go to 100 and 0,
  // and the value stays there when pushed past.
  for (Step step : {Step{Key::kRight, 60}, Step{Key::kUp, 70}, Step{Key::kLeft, 60}, Step{Key::kDown, 50},
                    Step{Key::kEnd, 100}, Step{Key::kRight, 100}, Step{Key::kHome, 0}, Step{Key::kLeft, 0}}) {
    KeyDown(*window, {step.key});
    EXPECT_EQ(slider->GetValue(), step.value) << "key " << static_cast<int>(step.key);
  }
}

TEST(SliderTest, TheWheelMovesByStepAndStaysWithTheSlider) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="220,100"><VListBox name="page"
    vscrollbar="true"><Slider name="slider" width="200" height="20" step="10" value="50"/><Control height="300"/>
    </VListBox></Window>)");
  ASSERT_TRUE(window);
  auto* slider = Find<ui::Slider>(*window, "slider");
  auto* page = Find<ui::ScrollBox>(*window, "page");
  struct Turn {
    int delta, value;
  };
  // Each turn moves one step per 120 of delta in the delta's direction, clamped to 0..100. A turn
  // of 30, less than 120, still moves one step.
  for (Turn turn : {Turn{120, 60}, Turn{-240, 40}, Turn{30, 50}, Turn{1200, 100}, Turn{120, 100}}) {
    Mouse(*window, MouseEvent::Type::kWheel, {100, 10}, {.wheel_delta = turn.delta});
    EXPECT_EQ(slider->GetValue(), turn.value) << "turn " << turn.delta;
  }
  // The slider keeps the wheel, so the page around it does not scroll even though its 320 of
  // content overflow the view.
  EXPECT_EQ(page->GetScrollPos().cy, 0) << "the page around stays where it is";
}

TEST(SliderTest, AnUnstretchedFillShowsItsImageAsItLiesOverTheBar) {
  ScopedTheme theme;
  // The stripe is blue on its left half, green on its right.
  for (const char* stretch : {"true", "false"}) {
    SCOPED_TRACE(stretch);
    // A value of 50 fills the left half of the 100-wide bar, 0..50.
    auto window = BuildOffscreen(theme, std::string(R"(<Window shadowattached="false" size="100,20"><HBox>
      <Slider width="100" height="20" value="50" progressimage="../public/stripe.png" isstretchfore=")") + stretch + R"("/></HBox></Window>)");
    ASSERT_TRUE(window);
    Rendering shown(*window);
    EXPECT_EQ(shown.At(10, 10), kBlue);
    // Stretched, the whole stripe is squeezed into 0..50, so its green half starts at 25 and x 35
    // is green. Unstretched, the stripe keeps its own scale and is cut off at the fill's end, so x
    // 35 still falls in its blue half.
    EXPECT_EQ(shown.At(35, 10), std::string(stretch) == "true" ? kGreen : kBlue);
    // Past the fill nothing is drawn, so x 70 is fully transparent.
    EXPECT_EQ(shown.At(70, 10).a, 0);
  }
}

}  // namespace
