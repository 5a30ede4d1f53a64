// A combo's drop-down list on a real display with a window manager, opened, driven and closed by
// xdotool as a player would.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "base/thread_registry.h"
#include "kit_input.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/combo.h"
#include "ui/list_box.h"
#include "ui/list_container_element.h"

namespace {

using kit_test::XdoTool;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;

constexpr int kLeft = 100;
constexpr int kTop = 100;

// A combo 120 x 24 at the window's top-left corner and ten items of 20: the list opens 150 high
// (its limit) and scrolls.
std::string Layout(const std::string& combo_attributes = "") {
  std::string layout = R"(<Window shadowattached="false" size="300,200"><VBox name="column" bkcolor="white">
    <Combo name="combo" width="120" height="24" )" + combo_attributes + ">";
  for (int i = 0; i < 10; ++i) {
    layout += R"(<ListContainerElement height="20" text="item )" + std::to_string(i) + R"("/>)";
  }
  return layout + R"(</Combo><Control name="rest"/></VBox></Window>)";
}

std::string Coord(int value) { return std::to_string(value); }

void ClickAt(int x, int y) { kit_test::ClickOnScreen({x, y}); }

void Key(const char* key) { kit_test::KeysOnScreen({key}); }

class ComboDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  void TearDown() override {
    if (!window_) return;
    auto alive = window_->GetWeakFlag();
    window_->Close(1);
    ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
    XdoTool({"mousemove", "1", "1", "click", "1"});
  }

  // Opens the window at `left`,`top` on the screen with the combo focused, and counts its select
  // events.
  void Open(const std::string& layout, int left = kLeft, int top = kTop) {
    theme_.Write("test/combo.xml", layout);
    window_ = new kit_test::TestWindow("test", "combo.xml");
    ASSERT_TRUE(window_->Create(nullptr, "Combo", native::WS_VISIBLE, 0));
    window_->SetPos(ui::Rect::FromXYWH(left, top, 300, 200), ui::SWP_NOZORDER);
    ASSERT_TRUE(RunLoopUntil([&] {
      GtkWidget* widget = window_->GetNativeWindow()->gtk_window();
      return gtk_widget_get_mapped(widget) && window_->GetNativeWindow()->IsActive() &&
             window_->GetWindowRect().TopLeft() == (ui::Point{left, top});
    }));
    combo_ = dynamic_cast<ui::Combo*>(window_->FindControl("combo"));
    ASSERT_NE(combo_, nullptr);
    window_->SetFocus(combo_);
    combo_->AttachEvent(ui::EventType::kSelect, [this](const ui::EventArgs&) {
      ++selects_;
      return true;
    });
  }

  // Waits until the list is open (or closed) and answers whether it is.
  bool WaitOpen(bool open) {
    RunLoopUntil([&] { return combo_->IsDroppedDown() == open; }, std::chrono::seconds(5));
    return combo_->IsDroppedDown();
  }

  // The list closed with `chosen` as the combo's choice, `selects` select events raised so far.
  void ExpectClosedWith(int chosen, int selects) {
    EXPECT_FALSE(WaitOpen(false));
    EXPECT_EQ(combo_->GetCurSel(), chosen);
    EXPECT_EQ(selects_, selects);
  }

  ui::Rect PopupRect() const {
    ui::Window* popup = combo_->GetDropDownWindow();
    return popup ? popup->GetWindowRect() : ui::Rect{};
  }

  kit_test::ScopedTheme theme_;
  ui::Window* window_ = nullptr;
  ui::Combo* combo_ = nullptr;
  int selects_ = 0;
};

TEST_F(ComboDisplayTest, AClickOpensTheListBelowAndAClickOnAnItemChoosesIt) {
  Open(Layout());
  ClickAt(kLeft + 60, kTop + 12);
  ASSERT_TRUE(WaitOpen(true));
  EXPECT_EQ(PopupRect(), (ui::Rect{kLeft, kTop + 24, kLeft + 120, kTop + 24 + 150}));
  EXPECT_GT(combo_->GetListBox().GetScrollRange().cy, 0) << "ten items do not fit: the list scrolls";
  {
    // The popup paints the list: a white ground and the first item's black text in its row.
    kit_test::Rendering shown(*combo_->GetDropDownWindow());
    EXPECT_EQ(shown.At(90, 12), (kit_test::Argb{255, 255, 255, 255}));
    int dark = 0;
    for (int y = 2; y < 22; ++y) {
      for (int x = 2; x < 80; ++x) dark += shown.At(x, y).r < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 10);
  }
  // Items start below the list's border and padding (1 each): item 2 spans 42 to 62 of the list.
  ClickAt(kLeft + 60, kTop + 24 + 2 + 50);
  ExpectClosedWith(2, 1);
  // Choosing the chosen item again closes the list and raises nothing.
  ClickAt(kLeft + 60, kTop + 12);
  ASSERT_TRUE(WaitOpen(true));
  ClickAt(kLeft + 60, kTop + 24 + 2 + 50);
  ExpectClosedWith(2, 1);
  // The mouse moves the highlight too: Enter chooses the item under it.
  ClickAt(kLeft + 60, kTop + 12);
  ASSERT_TRUE(WaitOpen(true));
  XdoTool({"mousemove", Coord(kLeft + 60), Coord(kTop + 24 + 2 + 90)});
  EXPECT_TRUE(RunLoopUntil([&] { return combo_->GetListBox().GetItemAt(4)->GetState() == ui::ControlState::kHot; }));
  Key("Return");
  ExpectClosedWith(4, 2);
}

TEST_F(ComboDisplayTest, ItemsWithoutAHeightOpenAsTallAsTheirText) {
  Open(R"(<Window shadowattached="false" size="300,200"><VBox bkcolor="white">
    <Combo name="combo" width="120" height="24"><ListContainerElement text="one"/><ListContainerElement text="two"/>
    <ListContainerElement text="three"/></Combo><Control/></VBox></Window>)");
  ClickAt(kLeft + 60, kTop + 12);
  ASSERT_TRUE(WaitOpen(true));
  const ui::ListBox& list = combo_->GetListBox();
  int row = list.GetItemAt(0)->GetPos().Height();
  EXPECT_GT(row, 10);
  EXPECT_EQ(PopupRect(), (ui::Rect{kLeft, kTop + 24, kLeft + 120, kTop + 24 + 3 * row + 2}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetItemAt(i)->GetPos().top, 1 + i * row) << "item " << i;
  ClickAt(kLeft + 60, kTop + 24 + 1 + row + row / 2);
  ExpectClosedWith(1, 1);
}

TEST_F(ComboDisplayTest, KeysOpenTheListMoveItsHighlightAndEnterChooses) {
  Open(Layout());
  Key("F4");
  ASSERT_TRUE(WaitOpen(true));
  Key("Down");
  Key("Down");
  EXPECT_TRUE(RunLoopUntil([&] { return combo_->GetListBox().GetItemAt(1)->GetState() == ui::ControlState::kHot; }));
  EXPECT_EQ(combo_->GetCurSel(), -1) << "moving the highlight chooses nothing";
  Key("Return");
  ExpectClosedWith(1, 1);
  // The highlight starts on the choice; End reaches the last item, scrolled into view.
  Key("alt+Down");
  ASSERT_TRUE(WaitOpen(true));
  Key("End");
  const ui::ListBox& list = combo_->GetListBox();
  EXPECT_TRUE(RunLoopUntil([&] { return list.GetScrollPos().cy > 0; }));
  EXPECT_LE(list.GetItemAt(9)->GetPos().bottom, list.GetPos().bottom);
  Key("Up");
  Key("KP_Enter");
  ExpectClosedWith(8, 2);
}

TEST_F(ComboDisplayTest, EscapeAndAClickAnywhereElseCloseWithoutChoosing) {
  Open(Layout());
  ASSERT_TRUE(combo_->SelectItem(0));
  selects_ = 0;
  Key("F4");
  ASSERT_TRUE(WaitOpen(true));
  Key("Down");
  Key("Escape");
  EXPECT_FALSE(WaitOpen(false));
  struct Case {
    const char* what;
    int x, y;
  };
  const Case outside[] = {
      {"the combo's own window beside the list", kLeft + 250, kTop + 100},
      {"the combo itself", kLeft + 60, kTop + 12},
      {"the desktop, outside every window", kLeft + 500, kTop + 400},
  };
  for (const Case& c : outside) {
    SCOPED_TRACE(c.what);
    ClickAt(kLeft + 60, kTop + 12);
    ASSERT_TRUE(WaitOpen(true));
    ClickAt(c.x, c.y);
    EXPECT_FALSE(WaitOpen(false));
    // The list closed on the click's press; its release follows at once. A short quiet time shows
    // that the release, reaching the combo's window now, does not open the list again.
    RunLoopFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(combo_->IsDroppedDown()) << "the click that closed the list opened it again";
  }
  EXPECT_EQ(combo_->GetCurSel(), 0);
  EXPECT_EQ(selects_, 0);
}

TEST_F(ComboDisplayTest, TheListOpensAboveWhenAskedOrShortOfRoomBelow) {
  ui::Rect work = kit_test::ScreenWorkArea();
  struct Case {
    const char* what;
    std::string attributes;
    int window_top;
    int list_height;
  };
  // The window stays inside the work area: a list 190 high finds 176 below the combo at its top.
  const Case cases[] = {
      {"popuptop", R"(popuptop="true")", kTop + 200, 150},
      {"near the work area's bottom", R"(dropboxsize="0,190")", work.bottom - 200, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Layout(c.attributes), kLeft, c.window_top);
    Key("F4");
    ASSERT_TRUE(WaitOpen(true));
    EXPECT_EQ(PopupRect(), (ui::Rect{kLeft, c.window_top - c.list_height, kLeft + 120, c.window_top}));
    Key("Escape");
    EXPECT_FALSE(WaitOpen(false));
    TearDown();
    window_ = nullptr;
  }
}

TEST_F(ComboDisplayTest, TheListClosesWhenTheComboOrItsWindowChangesUnderIt) {
  struct Case {
    const char* what;
    std::function<void(ui::Window&, ui::Combo&)> change;
  };
  const Case cases[] = {
      {"the combo hidden", [](ui::Window&, ui::Combo& combo) { combo.SetVisible(false); }},
      {"its container hidden", [](ui::Window& window, ui::Combo&) { window.FindControl("column")->SetVisible(false); }},
      {"the combo disabled", [](ui::Window&, ui::Combo& combo) { combo.SetEnabled(false); }},
      {"the window moved",
       [](ui::Window& window, ui::Combo&) {
         window.SetPos(ui::Rect::FromXYWH(kLeft + 40, kTop, 300, 200), ui::SWP_NOSIZE | ui::SWP_NOZORDER);
       }},
      {"the window hidden", [](ui::Window& window, ui::Combo&) { window.ShowWindow(false); }},
      {"the combo destroyed",
       [](ui::Window& window, ui::Combo& combo) { static_cast<ui::Box*>(window.FindControl("column"))->Remove(&combo); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Layout());
    ASSERT_TRUE(combo_->OpenDropDown());
    ui::ListBox& list = combo_->GetListBox();
    auto popup_alive = combo_->GetDropDownWindow()->GetWeakFlag();
    c.change(*window_, *combo_);
    ASSERT_TRUE(RunLoopUntil([&] { return popup_alive.expired(); }));
    if (window_->FindControl("combo")) {
      EXPECT_FALSE(combo_->IsDroppedDown());
      EXPECT_EQ(list.GetWindow(), nullptr) << "the list is the combo's again";
    }
    TearDown();
    window_ = nullptr;
  }
}

}  // namespace
