/*
 * Checks, through offscreen windows built from skin markup, how the kit's containers place their
 * children and how tab boxes and combos show and choose their items. It also checks that the
 * skin's registered attribute sets match the kit's bound setter tables. Each test builds a window
 * inside a ScopedTheme, looks controls up by name, and compares their rectangles, visibility,
 * counts or pixels. LayoutTest wraps each case body in a 200 by 100 window without shadow.
 * Rectangles read left, top, right, bottom. Where a test changes something after building,
 * FlushLayout runs before any position is read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit_input.h"
#include "kit_test_support.h"
#include "skin/element_table.h"
#include "support/case_name.h"
#include "ui/attribute_table.h"
#include "ui/box.h"
#include "ui/child_box.h"
#include "ui/combo.h"
#include "ui/global_manager.h"
#include "ui/list_box.h"
#include "ui/list_container_element.h"
#include "ui/tab_box.h"

namespace {

using kit_test::BuildOffscreen;
using kit_test::ScopedTheme;
using ui::Rect;

// One expected outcome: after building, the named control must sit exactly at rect.
struct Placement {
  std::string name;
  Rect rect;
};

// what labels failure messages and is passed to NameByWhat for the test names; every name in
// expected must exist in the built window.
struct LayoutCase {
  const char* what;
  const char* body;  // controls inside a 200 x 100 window without shadow
  std::vector<Placement> expected;
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {
 protected:
  // Held as a member so the theme outlives the window built inside the test body.
  ScopedTheme theme_;
};

TEST_P(LayoutTest, PlacesChildren) {
  const LayoutCase& c = GetParam();
  // Without the shadow frame the body's controls are placed from 0,0 of the window rather than
  // inside a border.
  auto window = BuildOffscreen(theme_, std::string("<Window shadowattached=\"false\" size=\"200,100\">") + c.body +
                                           "</Window>");
  ASSERT_TRUE(window);
  for (const Placement& p : c.expected) {
    ui::Control* control = window->FindControl(p.name);
    // ASSERT ends the case at the first missing name, since GetPos would otherwise be called on
    // null.
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->GetPos(), p.rect) << c.what << ": " << p.name;
  }
}

// Worked numbers: 200 less a's 50 leaves 150, shared 75 each by b and c. With padding 5 and
// childmargin 10, the 190 inside lose 10 between a and b, leaving b 180-40=140, from 55 to 195.
// margin 5,6,7,8 is left, top, right, bottom, so b starts at 25+7. A centred 50 px child in a 200
// px VBox starts at 75. In the -1/-2 case b fits its 33 px child and c keeps 25, leaving a 142.
// Tiles step by 50+4=54.
INSTANTIATE_TEST_SUITE_P(
    Containers, LayoutTest,
    testing::Values(
        LayoutCase{"stretch children share what fixed ones leave",
                   R"(<HBox><Control name="a" width="50"/><Control name="b"/><Control name="c"/></HBox>)",
                   {{"a", {0, 0, 50, 100}}, {"b", {50, 0, 125, 100}}, {"c", {125, 0, 200, 100}}}},
        LayoutCase{"padding and child margin come off before sharing",
                   R"(<HBox padding="5,5,5,5" childmargin="10"><Control name="a" width="40"/><Control name="b"/></HBox>)",
                   {{"a", {5, 5, 45, 95}}, {"b", {55, 5, 195, 95}}}},
        LayoutCase{"a stretch child held by maxwidth leaves the rest to the others",
                   R"(<HBox><Control name="a" maxwidth="30"/><Control name="b"/></HBox>)",
                   {{"a", {0, 0, 30, 100}}, {"b", {30, 0, 200, 100}}}},
        LayoutCase{"a stretch child held by minwidth takes at least that",
                   R"(<HBox><Control name="a" minwidth="150"/><Control name="b"/></HBox>)",
                   {{"a", {0, 0, 150, 100}}, {"b", {150, 0, 200, 100}}}},
        LayoutCase{"margins keep space outside the child on every side",
                   R"(<HBox><Control name="a" width="20" margin="5,6,7,8"/><Control name="b"/></HBox>)",
                   {{"a", {5, 6, 25, 92}}, {"b", {32, 0, 200, 100}}}},
        LayoutCase{"a vertical box aligns narrower children across",
                   R"(<VBox><Control name="a" width="50" height="20" halign="center"/><Control name="b" width="50" height="20" halign="right"/><Control name="c"/></VBox>)",
                   {{"a", {75, 0, 125, 20}}, {"b", {150, 20, 200, 40}}, {"c", {0, 40, 200, 100}}}},
        LayoutCase{"a plain box lays children over each other by their alignment",
                   R"(<Box><Control name="a" width="50" height="20" halign="right" valign="bottom"/><Control name="b" width="10" height="10" valign="center"/></Box>)",
                   {{"a", {150, 80, 200, 100}}, {"b", {0, 45, 10, 55}}}},
        LayoutCase{"a floating child stays out of the flow",
                   R"(<HBox><Control name="f" float="true" width="20" height="20" margin="10,10,0,0"/><Control name="a" width="30"/></HBox>)",
                   {{"f", {10, 10, 30, 30}}, {"a", {0, 0, 30, 100}}}},
        LayoutCase{"width -1 stretches, -2 fits the content, -5 leaves the width",
                   R"(<HBox><Control name="a" width="-1"/><Box name="b" width="-2"><Control width="33" height="5"/></Box><Control name="c" width="25" height="-5"/></HBox>)",
                   {{"a", {0, 0, 142, 100}}, {"b", {142, 0, 175, 100}}, {"c", {175, 0, 200, 100}}}},
        LayoutCase{"a tile box places equal cells row by row",
                   R"(<TileBox columns="2" itemsize="50,30" childmargin="4"><Control name="a"/><Control name="b"/><Control name="c"/></TileBox>)",
                   {{"a", {0, 0, 50, 30}}, {"b", {54, 0, 104, 30}}, {"c", {0, 34, 50, 64}}}},
        LayoutCase{"a hidden child takes no room",
                   R"(<HBox><Control name="a" width="50" visible="false"/><Control name="b"/></HBox>)",
                   {{"b", {0, 0, 200, 100}}}}),
    test_support::NameByWhat());

// selectedid counts from zero, so 1 shows p1 and hides the other two.
TEST(TabBoxTest, ShowsOnlyTheSelectedChild) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
      <TabBox name="tabs" selectedid="1"><Control name="p0"/><Control name="p1"/><Control name="p2"/></TabBox>
    </Window>)");
  ASSERT_TRUE(window);
  auto* tabs = dynamic_cast<ui::TabBox*>(window->FindControl("tabs"));
  ASSERT_TRUE(tabs);
  EXPECT_FALSE(window->FindControl("p0")->IsVisible());
  EXPECT_TRUE(window->FindControl("p1")->IsVisible());
  EXPECT_FALSE(window->FindControl("p2")->IsVisible());
  // Selecting index 2 hides the previous page p1 and shows p2.
  EXPECT_TRUE(tabs->SelectItem(2));
  EXPECT_FALSE(window->FindControl("p1")->IsVisible());
  EXPECT_TRUE(window->FindControl("p2")->IsVisible());
  // Index 3 is past the last of three children, so the selection is refused.
  EXPECT_FALSE(tabs->SelectItem(3));
}

// p0 is hidden by its own attribute, so the first visible child, p1, is the one shown while p2
// stays hidden.
TEST(TabBoxTest, WithoutSelectionTheFirstVisibleChildShows) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
      <TabBox><Control name="p0" visible="false"/><Control name="p1"/><Control name="p2"/></TabBox>
    </Window>)");
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->FindControl("p0")->IsVisible());
  EXPECT_TRUE(window->FindControl("p1")->IsVisible());
  EXPECT_FALSE(window->FindControl("p2")->IsVisible());
}

TEST(LayoutUpdateTest, FixedSizeChangesRelayoutTheContainer) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
      <HBox><Control name="a" width="50"/><Control name="b"/></HBox></Window>)");
  ASSERT_TRUE(window);
  // FlushLayout runs the layout the new fixed width asks for; b then starts at a's new right edge,
  // 80.
  window->FindControl("a")->SetFixedWidth(80);
  window->FlushLayout();
  EXPECT_EQ(window->FindControl("b")->GetPos(), (Rect{80, 0, 200, 100}));
  // A hidden child takes no room, so b then spans the whole 200 px width.
  window->FindControl("a")->SetVisible(false);
  window->FlushLayout();
  EXPECT_EQ(window->FindControl("b")->GetPos(), (Rect{0, 0, 200, 100}));
}

TEST(ChildBoxTest, FillsFromItsFileWithBuiltInElementsOnly) {
  ScopedTheme theme;
  // The file holds one built-in Control and one CefControl; only the built-in one is expected to
  // be created.
  theme.Write("parts/row.xml", R"(<Box><Control name="from_file" width="30"/><CefControl name="x"/></Box>)");
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,50">
      <HBox><ChildBox name="child" xmlfile="parts/row.xml"/></HBox></Window>)");
  ASSERT_TRUE(window);
  ui::Control* from_file = window->FindControl("from_file");
  ASSERT_NE(from_file, nullptr);
  // The control from the file keeps its fixed width of 30 and fills the window's 50 px height.
  EXPECT_EQ(from_file->GetPos(), (Rect{0, 0, 30, 50}));
  // The CefControl from the file is not created, so no control named x exists.
  EXPECT_EQ(window->FindControl("x"), nullptr);
}

// The skin registers each class's attribute names; the kit must give each of them a setter, and
// nothing more, or an attribute the check accepts would silently do nothing.
TEST(AttributeTablesTest, EveryRegisteredSetHasCompleteKitTables) {
  // kWindow is added by hand; every other set is reached through the element table.
  std::set<const skin::AttributeSet*> registered{&skin::attributes::kWindow};
  for (const skin::ElementInfo& info : skin::Elements()) {
    // Walks each element's class chain through base until null, so base-class sets are included
    // too; std::set drops a set shared by several classes.
    for (const skin::ControlClass* step = info.control_class; step; step = step->base) registered.insert(step->own);
  }
  std::set<const skin::AttributeSet*> bound;
  for (const ui::BoundAttributeSet& table : ui::BoundAttributeSets()) {
    // Every bound table must be complete; a failure reports the set's owner.
    EXPECT_TRUE(table.complete) << table.set->owner;
    // A bound table whose set the skin never registered is reported as extra.
    EXPECT_TRUE(registered.contains(table.set)) << table.set->owner;
    bound.insert(table.set);
  }
  // The reverse direction: every registered set, including kWindow, needs a bound table.
  for (const skin::AttributeSet* set : registered) EXPECT_TRUE(bound.contains(set)) << set->owner;
}

}  // namespace

namespace {

// Items written inside a Combo end up in its list box rather than among its children, and
// DropListSize gives the size the drop-down opens with.
TEST(ComboTest, ItemsGoToTheDropDownListWhichOpensAsHighAsThemUpToItsLimit) {
  struct Case {
    const char* what;
    const char* combo_attributes;
    const char* third_item;
    ui::Size expected;
  };
  // With no dropboxsize the width follows the combo's 120. Three items of 20 give 62 and two
  // visible ones give 42, 2 px beyond the items either way. dropboxsize 90,50 sets the width and
  // caps the height at 50, below the 62 the items would need.
  const Case cases[] = {
      {"three items of 20 and the default size", "", "height=\"20\"", {120, 62}},
      {"a hidden item takes no room", "", "height=\"20\" visible=\"false\"", {120, 42}},
      {"a set width and a height limit below the items", "dropboxsize=\"90,50\"", "height=\"20\"", {90, 50}},
  };
  // Each case builds its own theme and window, so no state carries over between cases.
  for (const Case& c : cases) {
    ScopedTheme theme;
    auto window = BuildOffscreen(theme, std::string(R"(<Window shadowattached="false" size="200,100"><VBox>
      <Combo name="combo" width="120" height="24" )") + c.combo_attributes + R"(>
        <ListContainerElement height="20"/><ListContainerElement height="20"/><ListContainerElement )" +
                                            c.third_item + R"(/></Combo></VBox></Window>)");
    ASSERT_TRUE(window);
    auto* combo = dynamic_cast<ui::Combo*>(window->FindControl("combo"));
    ASSERT_NE(combo, nullptr);
    window->FlushLayout();
    // No children and three list items; the hidden third item is still counted.
    EXPECT_EQ(combo->GetChildCount(), 0) << c.what;
    EXPECT_EQ(combo->GetListBox().GetCount(), 3) << c.what;
    ui::Size size = combo->DropListSize();
    EXPECT_EQ(size.cx, c.expected.cx) << c.what;
    EXPECT_EQ(size.cy, c.expected.cy) << c.what;
  }
}

TEST(ComboTest, TheBoxShowsTheChosenItemsText) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100"><VBox>
    <Combo name="combo" width="160" height="30">
      <ListContainerElement height="20" text="first" normaltextcolor="red"/>
      <ListContainerElement height="20" text="second, longer" normaltextcolor="blue"/></Combo></VBox></Window>)");
  ASSERT_TRUE(window);
  auto* combo = dynamic_cast<ui::Combo*>(window->FindControl("combo"));
  ASSERT_NE(combo, nullptr);
  window->FlushLayout();
  // Pixels of the combo's box mostly red or mostly blue: the item's text in its own colour.
  auto count = [&](bool red) {
    // Renders afresh on each call, so the count follows the current selection.
    kit_test::Rendering shown(*window);
    ui::Rect box = combo->GetPos();
    int pixels = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        kit_test::Argb p = shown.At(x, y);
        int mine = red ? p.r : p.b;
        int other = red ? p.b : p.r;
        // Only clearly opaque pixels, with the chosen channel high and the other two low, are
        // counted, so blended edge pixels do not count.
        if (p.a > 128 && mine > 128 && other < 64 && p.g < 64) ++pixels;
      }
    }
    return pixels;
  };
  // Before any selection the box draws neither item's text colour.
  EXPECT_EQ(count(true) + count(false), 0) << "nothing is chosen yet";
  ASSERT_TRUE(combo->SelectItem(0));
  EXPECT_GT(count(true), 0);
  EXPECT_EQ(count(false), 0);
  ASSERT_TRUE(combo->SelectItem(1));
  EXPECT_EQ(count(true), 0);
  EXPECT_GT(count(false), 0);
}

TEST(ComboTest, UpAndDownChooseTheNextItemThatCanBeChosen) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100"><VBox>
    <Combo name="combo" width="120" height="40"><ListContainerElement height="20"/>
      <ListContainerElement height="20" enabled="false"/><ListContainerElement height="20"/></Combo></VBox></Window>)");
  ASSERT_TRUE(window);
  auto* combo = dynamic_cast<ui::Combo*>(window->FindControl("combo"));
  ASSERT_NE(combo, nullptr);
  int selects = 0;
  // Counts kSelect events, so each step can check whether a key press produced one.
  combo->AttachEvent(ui::EventType::kSelect, [&](const ui::EventArgs&) {
    ++selects;
    return true;
  });
  EXPECT_EQ(combo->GetCurSel(), -1);
  // The combo is given focus so the key presses reach it.
  window->SetFocus(combo);
  struct Step {
    ui::Key key;
    int selected, selects;
  };
  // Trace: Down from -1 selects 0, Down skips the disabled 1 and selects 2, and Down at the last
  // item changes nothing and sends no event. Up skips 1 back to 0, and Up at the first item again
  // sends nothing.
  const Step steps[] = {{ui::Key::kDown, 0, 1}, {ui::Key::kDown, 2, 2}, {ui::Key::kDown, 2, 2}, {ui::Key::kUp, 0, 3},
                        {ui::Key::kUp, 0, 3}};
  for (const Step& step : steps) {
    kit_test::KeyDown(*window, {step.key});
    EXPECT_EQ(combo->GetCurSel(), step.selected);
    EXPECT_EQ(selects, step.selects);
  }
}

}  // namespace
