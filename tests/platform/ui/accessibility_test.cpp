// What the kit's controls tell screen readers about themselves, in windows built offscreen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "support/case_name.h"
#include "support/main_loop.h"
#include "ui/check_box.h"
#include "ui/list_box.h"
#include "ui/list_container_element.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "ui/slider.h"
#include "ui/tree_node.h"
#include "ui/tree_view.h"

namespace {

using kit_test::BuildOffscreen;
using kit_test::ScopedTheme;
using native::AccessibleRole;
using native::AccessibleStates;
using native::AccessibleValue;

// Wraps a control's markup in a 300 by 200 window whose root holds a VBox.
std::string InWindow(const std::string& body) {
  return R"(<Window shadowattached="false" size="300,200"><VBox>)" + body + "</VBox></Window>";
}

// One control to describe and everything its accessible side should report. A nullopt text or
// value means the control gives none.
struct DescriptionCase {
  const char* what;
  const char* body;  // the control described is named "c"
  AccessibleRole role;
  const char* name;
  std::optional<std::string> text;
  AccessibleStates states;
  std::optional<AccessibleValue> value;
  // Whether the control offers an action a reader can invoke.
  bool action;
};

class DescriptionTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTest, DescribesTheControl) {
  const DescriptionCase& c = GetParam();
  ScopedTheme theme;
  // Built offscreen from markup written into the scoped theme; null when building fails.
  auto window = BuildOffscreen(theme, InWindow(c.body));
  ASSERT_TRUE(window);
  ui::Control* control = window->FindControl("c");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetAccessibleRole(), c.role);
  EXPECT_EQ(control->GetAccessibleName(), c.name);
  EXPECT_EQ(control->GetAccessibleText(), c.text);
  EXPECT_EQ(control->GetAccessibleStates(), c.states);
  EXPECT_EQ(control->GetAccessibleValue(), c.value);
  EXPECT_EQ(control->HasAccessibleAction(), c.action);
}

// States all left at their defaults; kFocusable sets only focusable.
constexpr AccessibleStates kPlain{};
constexpr AccessibleStates kFocusable{.focusable = true};

// Each row's what string names the case through test_support::NameByWhat. The rows pin choices
// that differ between controls. A button without text takes its tooltip as its name, while a combo
// takes its chosen item instead of its tooltip. nofocus removes focusable, and a read-only box
// stays focusable but not editable. A list item is selected rather than checked. AccessibleValue
// reads min, max, value, step: the progress bar gives 10, 80, 40, 0, and the slider with no range
// falls back to 0 to 100 with step 2.
INSTANTIATE_TEST_SUITE_P(
    Controls, DescriptionTest,
    testing::Values(
        DescriptionCase{"a label reads its text", R"(<Label name="c" text="Hello" tooltiptext="tip"/>)",
                        AccessibleRole::kLabel, "Hello", "Hello", kPlain, std::nullopt, false},
        DescriptionCase{"a button without text is named by its tooltip",
                        R"(<Button name="c" tooltiptext="Close the game"/>)", AccessibleRole::kPushButton,
                        "Close the game", std::nullopt, kFocusable, std::nullopt, true},
        DescriptionCase{"a disabled button says so", R"(<Button name="c" text="Play" enabled="false"/>)",
                        AccessibleRole::kPushButton, "Play", std::nullopt,
                        AccessibleStates{.enabled = false, .focusable = true}, std::nullopt, true},
        DescriptionCase{"a nofocus button is no focus stop", R"(<Button name="c" text="Play" nofocus="true"/>)",
                        AccessibleRole::kPushButton, "Play", std::nullopt, kPlain, std::nullopt, true},
        DescriptionCase{"a selected check box is checked", R"(<CheckBox name="c" text="Sound" selected="true"/>)",
                        AccessibleRole::kCheckBox, "Sound", std::nullopt,
                        AccessibleStates{.focusable = true, .checkable = true, .checked = true}, std::nullopt,
                        true},
        DescriptionCase{"an option is a radio button", R"(<Option name="c" group="g" text="Easy"/>)",
                        AccessibleRole::kRadioButton, "Easy", std::nullopt,
                        AccessibleStates{.focusable = true, .checkable = true}, std::nullopt, true},
        DescriptionCase{"a text box gives its text and is named by its prompt",
                        R"(<RichEdit name="c" text="abc" prompttext="Account"/>)", AccessibleRole::kText,
                        "Account", "abc", AccessibleStates{.focusable = true, .editable = true}, std::nullopt, false},
        DescriptionCase{"a password box never gives its text",
                        R"(<RichEdit name="c" password="true" text="secret" tooltiptext="Password"/>)",
                        AccessibleRole::kPasswordText, "Password", std::nullopt,
                        AccessibleStates{.focusable = true, .editable = true},
                        std::nullopt, false},
        DescriptionCase{"a read-only text box is not editable", R"(<RichEdit name="c" readonly="true" text="x"/>)",
                        AccessibleRole::kText, "", "x", kFocusable, std::nullopt, false},
        DescriptionCase{"a progress bar gives its range and value",
                        R"(<Progress name="c" min="10" max="80" value="40"/>)", AccessibleRole::kProgressBar, "",
                        std::nullopt, kPlain, AccessibleValue{10, 80, 40, 0}, false},
        DescriptionCase{"a slider gives its step too", R"(<Slider name="c" value="3" step="2"/>)",
                        AccessibleRole::kSlider, "", std::nullopt, kFocusable, AccessibleValue{0, 100, 3, 2}, false},
        DescriptionCase{"a list is one focus stop", R"(<ListBox name="c"/>)", AccessibleRole::kList, "",
                        std::nullopt, kFocusable, std::nullopt, false},
        DescriptionCase{"a chosen list item is selected, not checked",
                        R"(<ListBox><ListContainerElement name="c" text="Row" selected="true"/></ListBox>)",
                        AccessibleRole::kListItem, "Row", std::nullopt,
                        AccessibleStates{.selectable = true, .selected = true}, std::nullopt, true},
        DescriptionCase{"a tree node with children is expandable",
                        R"(<TreeView><TreeNode name="c" text="Root"><TreeNode text="Leaf"/></TreeNode></TreeView>)",
                        AccessibleRole::kTreeItem, "Root", std::nullopt,
                        AccessibleStates{.selectable = true, .expandable = true, .expanded = true}, std::nullopt,
                        true},
        DescriptionCase{"a combo is named by its chosen item",
                        R"(<Combo name="c" tooltiptext="Server"><ListContainerElement text="North"/>
                           <ListContainerElement text="South" selected="true"/></Combo>)",
                        AccessibleRole::kComboBox, "South", std::nullopt, kFocusable, std::nullopt, false},
        DescriptionCase{"a plain container is a panel", R"(<HBox name="c"/>)", AccessibleRole::kPanel, "",
                        std::nullopt, kPlain, std::nullopt, false},
        DescriptionCase{"a picture says nothing", R"(<Control name="c"/>)", AccessibleRole::kFiller, "",
                        std::nullopt, kPlain, std::nullopt, false}),
    test_support::NameByWhat());

TEST(AccessibleTreeTest, HoldsOnlyShownControlsUnderTheirContainers) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, InWindow(R"(
      <Label name="first" text="1"/>
      <HBox name="box" visible="false"><Button name="inner" text="in"/></HBox>
      <Label name="last" text="3"/>)"));
  ASSERT_TRUE(window);
  // The root's first child is the VBox that InWindow wraps every body in.
  ui::Control* vbox = window->GetRoot()->GetChildAt(0);
  ui::Control* box = window->FindControl("box");
  ui::Control* last = window->FindControl("last");

  // The window's root stands for the window: its children hang from no node.
  EXPECT_EQ(vbox->GetAccessibleParent(), nullptr);
  EXPECT_EQ(window->FindControl("first")->GetAccessibleParent(), vbox);
  // Two children, not three, while the box is hidden.
  ASSERT_EQ(vbox->GetAccessibleChildCount(), 2);
  EXPECT_EQ(vbox->GetAccessibleChildAt(1), last);
  EXPECT_EQ(last->GetAccessibleIndexInParent(), 1);
  // A hidden control knows where it would stand.
  EXPECT_EQ(box->GetAccessibleIndexInParent(), 1);

  // Showing it puts it back at index 1 and pushes last to index 2.
  box->SetVisible(true);
  ASSERT_EQ(vbox->GetAccessibleChildCount(), 3);
  EXPECT_EQ(vbox->GetAccessibleChildAt(1), box);
  EXPECT_EQ(last->GetAccessibleIndexInParent(), 2);
  // The box's own children are counted from zero.
  EXPECT_EQ(box->GetAccessibleChildAt(0), window->FindControl("inner"));
  // An index past the end gives null.
  EXPECT_EQ(vbox->GetAccessibleChildAt(3), nullptr);
}

TEST(AccessibleActionTest, ClicksOnALaterTurnAndOnlyWhatAClickWould) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, InWindow(R"(
      <Button name="play" text="Play"/>
      <Button name="off" text="Off" enabled="false"/>
      <CheckBox name="sound" text="Sound"/>
      <Button name="gone" text="Gone"/>)"));
  ASSERT_TRUE(window);
  std::vector<std::string> clicks;
  // One handler at the root sees every click bubbling up and records the name of its sender.
  window->GetRoot()->AttachBubbledEvent(ui::EventType::kClick, [&clicks](const ui::EventArgs& args) {
    clicks.push_back(args.sender->GetName());
    return true;
  });
  // Kept so that its selection can be checked after its action runs.
  auto* sound = dynamic_cast<ui::CheckBox*>(window->FindControl("sound"));
  ASSERT_NE(sound, nullptr);

  // Every control is asked to act, including the disabled one and the one about to be removed.
  for (const char* name : {"play", "off", "sound", "gone"}) window->FindControl(name)->DoAccessibleAction();
  // Asked from outside, done later: nothing runs inside the asking call.
  EXPECT_TRUE(clicks.empty());
  ui::Control* gone = window->FindControl("gone");
  // Removed after its action was asked for but before that action runs.
  gone->GetParent()->Remove(gone);

  // Runs the queued actions.
  test_support::RunPending();
  // off is disabled and gone has left the window, so neither clicks; play and sound click in the
  // order asked.
  EXPECT_EQ(clicks, (std::vector<std::string>{"play", "sound"}));
  // The check box's action selects it, as a click would.
  EXPECT_TRUE(sound->IsSelected());
}

}  // namespace
