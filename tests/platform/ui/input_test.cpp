/*
 * Drives skinned windows built offscreen with synthetic native mouse and key events and checks how
 * the kit routes them: clicks that bubble to the root, hover states, skin-declared event
 * reactions, option groups, pointer filtering, focus and tab order, hit testing, scrolling,
 * tooltips and fades. Each test starts its own ScopedTheme, builds a layout through BuildOffscreen
 * and asserts that the window exists before it touches any control. Points are client coordinates.
 * In most layouts a row of 50-pixel-wide buttons puts the first at x 0 to 49 and the second at x
 * 50 to 99, so x 10 and x 60 pick them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit_input.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/animation.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/list_box.h"
#include "ui/option.h"
#include "ui/scroll_box.h"
#include "ui/tab_box.h"

namespace {

using kit_test::BuildOffscreen;
using kit_test::Click;
using kit_test::KeyDown;
using kit_test::Mouse;
using kit_test::ScopedTheme;
using native::MouseEvent;
using ui::EventArgs;
using ui::Key;

// A 200 x 100 window: a row of a button "ok", a button "other" and a plain control "plain".
constexpr const char* kButtons = R"(<Window shadowattached="false" size="200,100">
  <HBox name="root"><Button name="ok" height="40" width="50"/><Button name="other" height="40" width="50"/><Control name="plain"/></HBox>
</Window>)";

// Each handler returns true so the event keeps travelling. The expected order shows that the
// button's own handler runs before the root's bubbled one, and that a click on the plain control
// reaches neither.
TEST(ClickTest, BubblesFromTheClickedControlToTheRoot) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kButtons);
  ASSERT_TRUE(window);
  std::vector<std::string> seen;
  window->FindControl("ok")->AttachClick([&](const EventArgs& args) {
    seen.push_back("own:" + args.sender->GetName());
    return true;
  });
  window->GetRoot()->AttachBubbledEvent(ui::EventType::kClick, [&](const EventArgs& args) {
    seen.push_back("root:" + args.sender->GetName());
    return true;
  });
  Click(*window, {10, 10});
  Click(*window, {60, 10});
  Click(*window, {150, 10});  // not a button: no click
  EXPECT_EQ(seen, (std::vector<std::string>{"own:ok", "root:ok", "root:other"}));
}

// Returning false from the button's own click handler must keep the click from reaching the root's
// bubbled handler.
TEST(ClickTest, AHandlerAnsweringFalseStopsTheEvent) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kButtons);
  ASSERT_TRUE(window);
  bool root_saw = false;
  window->FindControl("ok")->AttachClick([](const EventArgs&) { return false; });
  // The assignment yields true, so if this handler ran it would let the event go on.
  window->GetRoot()->AttachBubbledEvent(ui::EventType::kClick, [&](const EventArgs&) { return root_saw = true; });
  Click(*window, {10, 10});
  EXPECT_FALSE(root_saw);
}

TEST(ClickTest, NeedsPressAndReleaseOverTheSameEnabledButton) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kButtons);
  ASSERT_TRUE(window);
  int clicks = 0;
  window->GetRoot()->AttachBubbledEvent(ui::EventType::kClick, [&](const EventArgs&) {
    ++clicks;
    return true;
  });
  ui::Control* ok = window->FindControl("ok");
  // Pressed, dragged off (the button shows normal meanwhile) and released elsewhere.
  Mouse(*window, MouseEvent::Type::kButtonDown, {10, 10});
  // Pressing shows kPushed, and moving off while the button is still held drops it to kNormal. The
  // release at x 120 lands on the plain control, so no click is counted.
  EXPECT_EQ(ok->GetState(), ui::ControlState::kPushed);
  Mouse(*window, MouseEvent::Type::kMove, {120, 10});
  EXPECT_EQ(ok->GetState(), ui::ControlState::kNormal);
  Mouse(*window, MouseEvent::Type::kButtonUp, {120, 10});
  EXPECT_EQ(clicks, 0);
  // A disabled button takes no click at all; once it is enabled again, the same click counts once.
  ok->SetEnabled(false);
  Click(*window, {10, 10});
  EXPECT_EQ(clicks, 0);
  ok->SetEnabled(true);
  Click(*window, {10, 10});
  EXPECT_EQ(clicks, 1);
}

TEST(ClickTest, AControlMayRemoveItselfInItsOwnHandler) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kButtons);
  ASSERT_TRUE(window);
  ui::Control* ok = window->FindControl("ok");
  // The weak flag expires only when the control is destroyed, so the test can watch its lifetime
  // without holding a pointer that may dangle.
  auto alive = ok->GetWeakFlag();
  ok->AttachClick([&](const EventArgs& args) {
    // Removes the sender from its parent while the click is still being dispatched to it.
    args.sender->GetParent()->Remove(args.sender);
    return true;
  });
  Click(*window, {10, 10});
  EXPECT_EQ(window->FindControl("ok"), nullptr);
  EXPECT_FALSE(alive.expired());  // destroyed on a later turn, not under its own handler
  // RunLoopUntil turns the main loop until the control's deferred destruction has run.
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return alive.expired(); }));
}

TEST(HoverTest, EnterAndLeaveFollowTheMouse) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, kButtons);
  ASSERT_TRUE(window);
  std::vector<std::string> seen;
  for (const char* name : {"ok", "other"}) {
    ui::Control* control = window->FindControl(name);
    // The name is captured by value because the loop variable changes while these lambdas outlive
    // the iteration.
    control->AttachEvent(ui::EventType::kMouseEnter, [&seen, name](const EventArgs&) {
      seen.push_back(std::string("enter:") + name);
      return true;
    });
    control->AttachEvent(ui::EventType::kMouseLeave, [&seen, name](const EventArgs&) {
      seen.push_back(std::string("leave:") + name);
      return true;
    });
  }
  // Moving onto ok makes it hot and enters it, and moving to x 60 leaves ok and enters other. The
  // native leave, reported at (-1,-1), then leaves other and returns it to normal.
  Mouse(*window, MouseEvent::Type::kMove, {10, 10});
  EXPECT_EQ(window->FindControl("ok")->GetState(), ui::ControlState::kHot);
  Mouse(*window, MouseEvent::Type::kMove, {60, 10});
  Mouse(*window, MouseEvent::Type::kLeave, {-1, -1});
  EXPECT_EQ(window->FindControl("other")->GetState(), ui::ControlState::kNormal);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter:ok", "leave:ok", "enter:other", "leave:other"}));
}

TEST(SkinEventTest, ReactionsApplyAttributesToTheirReceivers) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
    <HBox name="root">
      <BubbledEvent type="buttondown" receiver="log" applyattribute="dataid=&quot;bubbled&quot;"/>
      <Button name="ok" height="40" width="50">
        <Event type="mouseenter" receiver="target" applyattribute="bkcolor=&quot;red&quot; width=&quot;70&quot;"/>
        <Event type="click" receiver="target" applyattribute="dataid=&quot;never&quot;"/>
      </Button>
      <Control name="target" width="30"/><Control name="log"/>
    </HBox></Window>)");
  ASSERT_TRUE(window);
  // The move onto ok fires its mouseenter reaction, which sets target's width to 70. FlushLayout
  // applies that resize before the width is read.
  Mouse(*window, MouseEvent::Type::kMove, {10, 10});
  window->FlushLayout();
  EXPECT_EQ(window->FindControl("target")->GetPos().Width(), 70);
  // The button-down of this click bubbles to the root, whose BubbledEvent writes dataid on log.
  Click(*window, {10, 10});
  EXPECT_EQ(window->FindControl("log")->GetDataID(), "bubbled");
  EXPECT_EQ(window->FindControl("target")->GetDataID(), "");  // "click" is no skin event name
}

TEST(SelectionTest, OptionsOfAGroupExcludeEachOther) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,50">
    <HBox><Option name="a" height="40" group="g" selected="true" width="50"/><Option name="b" height="40" group="g" width="50"/>
          <Option name="c" height="40" group="other" selected="true" width="50"/><CheckBox name="check" height="40" width="50"/></HBox>
    </Window>)");
  ASSERT_TRUE(window);
  auto* a = dynamic_cast<ui::Option*>(window->FindControl("a"));
  auto* b = dynamic_cast<ui::Option*>(window->FindControl("b"));
  auto* c = dynamic_cast<ui::Option*>(window->FindControl("c"));
  auto* check = dynamic_cast<ui::CheckBox*>(window->FindControl("check"));
  ASSERT_TRUE(a && b && c && check);
  std::vector<std::string> events;
  a->AttachEvent(ui::EventType::kUnselect, [&](const EventArgs&) {
    events.push_back("a unselected");
    return true;
  });
  // x 60 is option b. Selecting it unselects a in group g, while c in group other keeps its own
  // selection.
  Click(*window, {60, 10});
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_TRUE(c->IsSelected());
  Click(*window, {60, 10});  // an option stays selected when clicked again
  EXPECT_TRUE(b->IsSelected());
  // x 160 is the check box, which toggles on each click, unlike an option.
  Click(*window, {160, 10});
  EXPECT_TRUE(check->IsSelected());
  Click(*window, {160, 10});
  EXPECT_FALSE(check->IsSelected());
  // Only the first click on b unselected a, so the handler fired exactly once.
  EXPECT_EQ(events, (std::vector<std::string>{"a unselected"}));
}

// Hiding, disabling or a tab switch takes an option out of sight, never out of its group.
TEST(SelectionTest, OptionsStayInTheirGroupThroughHideDisableAndTabSwitch) {
  // Each case takes option a out of sight in its own way and brings it back before the group is
  // tested.
  struct Case {
    const char* what;
    std::function<void(ui::Window&)> leave_and_return;
  };
  const std::vector<Case> cases{
      {"hidden and shown", [](ui::Window& w) { w.FindControl("a")->SetVisible(false); w.FindControl("a")->SetVisible(true); }},
      {"disabled and enabled", [](ui::Window& w) { w.FindControl("a")->SetEnabled(false); w.FindControl("a")->SetEnabled(true); }},
      {"its tab switched away and back",
       [](ui::Window& w) {
         // Tab 0 holds option a and tab 1 the plain control, so this switch hides a and then shows
         // it again.
         auto* tabs = dynamic_cast<ui::TabBox*>(w.FindControl("tabs"));
         tabs->SelectItem(1);
         tabs->SelectItem(0);
       }},
  };
  // A fresh theme and window for each case keep one case's group state from leaking into the next.
  for (const Case& c : cases) {
    ScopedTheme theme;
    auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,50">
      <HBox><TabBox name="tabs" width="100"><Option name="a" group="g" selected="true"/><Control/></TabBox>
            <Option name="b" group="g" width="50"/></HBox>
      </Window>)");
    ASSERT_TRUE(window);
    auto* a = dynamic_cast<ui::Option*>(window->FindControl("a"));
    auto* b = dynamic_cast<ui::Option*>(window->FindControl("b"));
    ASSERT_TRUE(a && b);
    c.leave_and_return(*window);
    // Selecting b must still unselect a, and selecting a must unselect b, which shows that a is
    // still in group g.
    b->Selected(true);
    EXPECT_FALSE(a->IsSelected()) << c.what;
    a->Selected(true);
    EXPECT_FALSE(b->IsSelected()) << c.what;
  }
}

TEST(PointerTest, ReceivePointerFalseRefusesTouchAndPenButNotTheMouse) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
    <HBox><Button name="refuses" height="40" width="50" receivepointer="false"/><Button name="takes" height="40" width="50"/></HBox>
    </Window>)");
  ASSERT_TRUE(window);
  std::vector<std::string> clicks;
  for (const char* name : {"refuses", "takes"}) {
    window->FindControl(name)->AttachClick([&clicks, name](const EventArgs&) {
      clicks.push_back(name);
      return true;
    });
  }
  // Each touch is a move, a press and a release at one point, all flagged as coming from touch or
  // pen.
  auto touch = [&](int x) {
    for (MouseEvent::Type type : {MouseEvent::Type::kMove, MouseEvent::Type::kButtonDown, MouseEvent::Type::kButtonUp}) {
      Mouse(*window, type, {x, 10}, {.from_touch_or_pen = true});
    }
  };
  touch(10);
  touch(60);
  Click(*window, {10, 10});
  // The touch at x 10 is refused and the touch at x 60 clicks takes. The plain mouse click at x 10
  // still reaches refuses, which gives this order.
  EXPECT_EQ(clicks, (std::vector<std::string>{"takes", "refuses"}));
}

TEST(FocusTest, ClicksAndTabMoveTheFocusAndReturnActivates) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
    <HBox><Button name="ok" height="40" width="50"/><Button name="skip" height="40" width="50" nofocus="false"/><Button name="other" height="40" width="50"/></HBox>
    </Window>)");
  ASSERT_TRUE(window);
  Click(*window, {60, 10});
  EXPECT_EQ(window->GetFocus(), nullptr);  // nofocus, whatever its value
  Click(*window, {10, 10});
  EXPECT_EQ(window->GetFocus(), window->FindControl("ok"));
  // Tab from ok passes over skip and lands on other.
  KeyDown(*window, {Key::kTab});
  EXPECT_EQ(window->GetFocus(), window->FindControl("other"));
  int clicks = 0;
  window->FindControl("other")->AttachClick([&](const EventArgs&) {
    ++clicks;
    return true;
  });
  // Return on the focused button fires its click, which the handler attached just before counts
  // once.
  KeyDown(*window, {Key::kReturn});
  EXPECT_EQ(clicks, 1);
}

TEST(FocusTest, TabWalksTheWholeTreeButStopsOnlyAtButtonsAndEditors) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,100">
    <HBox><Control name="plain" width="30"/>
      <VBox width="60"><Label name="label" height="20"/><Button name="inner" height="20"/></VBox>
      <VBox width="60" visible="false"><Button name="hidden" height="20"/></VBox>
      <Button name="keyboardless" width="30" keyboard="false"/><RichEdit name="edit" width="60" wanttab="false"/></HBox>
    </Window>)");
  ASSERT_TRUE(window);
  std::vector<std::string> order;
  // Three Tabs start from no focus. plain and label are passed over, hidden sits in an invisible
  // box and keyboardless has keyboard off, so focus goes to inner, then edit, and wraps back to
  // inner.
  for (int i = 0; i < 3; ++i) {
    KeyDown(*window, {Key::kTab});
    order.push_back(window->GetFocus() ? window->GetFocus()->GetName() : "none");
  }
  // Shift+Tab from inner goes backwards and wraps to edit, the last stop.
  KeyDown(*window, {Key::kTab, ui::kModShift});
  order.push_back(window->GetFocus()->GetName());
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "edit", "inner", "edit"}));
}

TEST(HitTest, TheTopmostChildTakesTheMouseUnlessItsContainerKeepsIt) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,100">
    <HBox><Box name="stack" width="100"><Control name="under"/><Control name="over" width="50" height="50"/></Box>
      <HBox name="closed" width="100" mousechild="false"><Control name="inside"/></HBox>
      <HBox name="behind" width="100"><Control name="ghost" mouse="false"/></HBox></HBox>
    </Window>)");
  ASSERT_TRUE(window);
  // Names the control hit at a client point, or "none".
  auto at = [&](int x, int y) {
    ui::Control* control = window->FindControl(ui::Point{x, y});
    return control ? control->GetName() : std::string("none");
  };
  // (10,10) lies inside both under and over, and the later child, over, wins. over is 50 by 50, so
  // at (80,80) only under covers the point.
  EXPECT_EQ(at(10, 10), "over");
  EXPECT_EQ(at(80, 80), "under");
  // closed has mousechild false, so a point inside its child returns the container itself. ghost
  // has mouse false, so the point falls through to its parent, behind.
  EXPECT_EQ(at(150, 50), "closed");
  EXPECT_EQ(at(250, 50), "behind");
}

TEST(MouseEventTest, RightClickWheelAndDoubleClick) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
    <HBox><Control name="menu" width="50" menu="true"/><Control name="plain"/></HBox></Window>)");
  ASSERT_TRUE(window);
  std::vector<std::string> seen;
  // record returns a handler that logs the kind of event and the sender's name.
  auto record = [&](const char* what) {
    return [&seen, what](const EventArgs& args) {
      seen.push_back(std::string(what) + ":" + args.sender->GetName());
      return true;
    };
  };
  for (const char* name : {"menu", "plain"}) {
    ui::Control* control = window->FindControl(name);
    control->AttachEvent(ui::EventType::kMenu, record("menu"));
    control->AttachEvent(ui::EventType::kRButtonDown, record("rbutton"));
    control->AttachEvent(ui::EventType::kDoubleClick, record("double"));
    control->AttachEvent(ui::EventType::kScrollWheel, record("wheel"));
  }
  // Button 3 is the right button. The right press on menu, which has menu set to true, also raises
  // kMenu, while the press on plain raises only kRButtonDown.
  Mouse(*window, MouseEvent::Type::kButtonDown, {10, 10}, {.button = 3});
  Mouse(*window, MouseEvent::Type::kButtonDown, {100, 10}, {.button = 3});
  // The double click and the release after it add only the double entry for plain. The wheel turn
  // then reaches plain as well.
  Mouse(*window, MouseEvent::Type::kDoubleClick, {100, 10});
  Mouse(*window, MouseEvent::Type::kButtonUp, {100, 10});
  Mouse(*window, MouseEvent::Type::kWheel, {100, 10}, {.wheel_delta = -120});
  EXPECT_EQ(seen, (std::vector<std::string>{"rbutton:menu", "menu:menu", "rbutton:plain", "double:plain",
                                            "wheel:plain"}));
}

TEST(ScrollTest, TheWheelScrollsTheNearestScrollableContainer) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
    <VListBox name="list" vscrollbar="true" vscrollunit="25">
      <Control name="first" height="80"/><Control height="80"/><Control height="80"/>
    </VListBox></Window>)");
  ASSERT_TRUE(window);
  auto* list = dynamic_cast<ui::ScrollBox*>(window->FindControl("list"));
  ASSERT_TRUE(list);
  // Three 80-pixel rows give 240 pixels of content in a 100-pixel view, so the range is 240 - 100
  // = 140.
  EXPECT_EQ(list->GetScrollRange().cy, 140);
  // A delta of -240 is two notches of 120. At a unit of 25 that scrolls down 50, and the first row
  // moves to -50.
  Mouse(*window, MouseEvent::Type::kWheel, {50, 50}, {.wheel_delta = -240});
  EXPECT_EQ(list->GetScrollPos().cy, 50);
  EXPECT_EQ(window->FindControl("first")->GetPos().top, -50);
  // Five more turns would reach 300, but the position stops at the range of 140.
  for (int i = 0; i < 5; ++i) Mouse(*window, MouseEvent::Type::kWheel, {50, 50}, {.wheel_delta = -240});
  EXPECT_EQ(list->GetScrollPos().cy, 140);
}

TEST(ScrollTest, AScrollUnitBelowOneKeepsTheStepTheWheelAndKeysMove) {
  struct Case {
    const char* unit;
    int step;
  };
  // A unit of 25 is taken as is, while -25 and 0 fall back to a step of 30 for the wheel, Down and
  // Right alike.
  for (const Case& c : {Case{"25", 25}, Case{"-25", 30}, Case{"0", 30}}) {
    SCOPED_TRACE(c.unit);
    ScopedTheme theme;
    auto window = BuildOffscreen(theme, std::string(R"(<Window shadowattached="false" size="100,100">
      <ListBox name="box" vscrollbar="true" hscrollbar="true" vscrollunit=")") + c.unit + R"(" hscrollunit=")" +
                                            c.unit + R"("><Control width="300" height="300"/></ListBox></Window>)");
    ASSERT_TRUE(window);
    auto* box = dynamic_cast<ui::ScrollBox*>(window->FindControl("box"));
    ASSERT_TRUE(box);
    // One notch down scrolls by one step. The Down key then adds a second step, and Right moves
    // the horizontal position by one step.
    Mouse(*window, MouseEvent::Type::kWheel, {50, 50}, {.wheel_delta = -120});
    EXPECT_EQ(box->GetScrollPos().cy, c.step);
    box->ScrollByKey(Key::kDown);
    EXPECT_EQ(box->GetScrollPos().cy, 2 * c.step);
    box->ScrollByKey(Key::kRight);
    EXPECT_EQ(box->GetScrollPos().cx, c.step);
  }
}

TEST(TooltipTest, TextWithLineBreaksOrFromTheLanguageTable) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
    <HBox tooltiptext="outer"><Control width="50" tooltiptext="one&lt;n&gt;two"/><Control width="50" tooltiptextid="tip"/>
          <Control/></HBox></Window>)");
  ASSERT_TRUE(window);
  // The escaped <n> in the attribute becomes a line break in the tooltip.
  EXPECT_EQ(window->OnNativeTooltip({10, 10}), "one\ntwo");
  // tooltiptextid looks the text up in the language table that the theme started with.
  EXPECT_EQ(window->OnNativeTooltip({60, 10}), "First line\nsecond line");
  // The third control has no tooltip, so the one on its parent HBox is shown.
  EXPECT_EQ(window->OnNativeTooltip({150, 10}), "outer");
}

TEST(FadeTest, FadeAlphaStartsTransparentAndFadesInAndOut) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,100">
    <Box><Control name="fader" fadealpha="true" bkcolor="red"/></Box></Window>)");
  ASSERT_TRUE(window);
  ui::Control* fader = window->FindControl("fader");
  // With fadealpha set, the control starts fully transparent.
  EXPECT_EQ(fader->Animations().alpha(), 0);
  fader->SetFadeVisible(true);
  // The alpha animates on the main loop until it reaches 255, and the painted pixel is then
  // opaque.
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return fader->Animations().alpha() == 255; }));
  EXPECT_EQ(kit_test::Rendering(*window).At(50, 50).a, 255);
  fader->SetFadeVisible(false);
  EXPECT_TRUE(fader->IsVisible());  // hidden at the end of the fade
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return !fader->IsVisible(); }));
  EXPECT_EQ(fader->Animations().alpha(), 0);
}

TEST(FadeTest, WidthGrowsFromNothingAndAControlWithoutFadesSwitchesAtOnce) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="200,100">
    <HBox><Control name="grow" width="80" fadewidth="true" visible="false"/><Control name="plain" width="20"/></HBox>
    </Window>)");
  ASSERT_TRUE(window);
  ui::Control* grow = window->FindControl("grow");
  grow->SetFadeVisible(true);
  window->FlushLayout();
  // Right after the fade starts and layout is flushed, the width is still below its final 80.
  EXPECT_LT(grow->GetPos().Width(), 80);
  // Each turn flushes layout so the animated width is applied, until it reaches 80 and the
  // animation has stopped.
  EXPECT_TRUE(test_support::RunLoopUntil([&] {
    window->FlushLayout();
    return grow->GetPos().Width() == 80 && !grow->Animations().IsRunning();
  }));
  // plain has no fade attributes, so hiding it takes effect at once.
  window->FindControl("plain")->SetFadeVisible(false);
  EXPECT_FALSE(window->FindControl("plain")->IsVisible());
}

}  // namespace
