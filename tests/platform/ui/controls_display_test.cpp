// A scroll bar, a list, a slider and a tree on a real display, driven by xdotool as a player would.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "base/thread_registry.h"
#include "kit_input.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/list_box.h"
#include "ui/list_container_element.h"
#include "ui/slider.h"
#include "ui/tree_node.h"
#include "ui/tree_view.h"

namespace {

using kit_test::XdoTool;
using test_support::RunLoopUntil;

// At 100,100 on the screen: a list 150 wide of ten items 40 high (its bar's thumb 84 long on a
// 168-pixel track, so a pixel of drag is about two of scrolling), and beside it a slider 120 x 20
// above a tree of rows 20 high: "a" with "a1" and "a2" inside, then "b".
std::string Layout() {
  std::string layout = R"(<Window shadowattached="false" size="300,200"><HBox bkcolor="white">
    <VListBox name="list" width="150" vscrollbar="true">)";
  for (int i = 0; i < 10; ++i) layout += R"(<ListContainerElement height="40" text="item )" + std::to_string(i) + R"("/>)";
  return layout + R"(</VListBox>
    <VBox><Slider name="slider" width="120" height="20" step="10" thumbsize="10,10"/>
      <TreeView name="tree" indent="16"><TreeNode name="a" height="20" text="a">
        <TreeNode name="a1" height="20" text="a1"/><TreeNode name="a2" height="20" text="a2"/></TreeNode>
        <TreeNode name="b" height="20" text="b"/></TreeView></VBox></HBox></Window>)";
}

std::string Coord(int value) { return std::to_string(value); }

class ControlsDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  void SetUp() override {
    theme_.Write("test/controls.xml", Layout());
    window_ = new kit_test::TestWindow("test", "controls.xml");
    ASSERT_TRUE(window_->Create(nullptr, "Controls", native::WS_VISIBLE, 0));
    window_->SetPos(ui::Rect::FromXYWH(100, 100, 300, 200), ui::SWP_NOZORDER);
    ASSERT_TRUE(RunLoopUntil([&] {
      GtkWidget* widget = window_->GetNativeWindow()->gtk_window();
      return gtk_widget_get_mapped(widget) && window_->GetNativeWindow()->IsActive() &&
             window_->GetWindowRect().TopLeft() == (ui::Point{100, 100});
    }));
  }

  void TearDown() override {
    auto alive = window_->GetWeakFlag();
    window_->Close(1);
    ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
    // Openbox ignores the next program's requests after drags made with XTest until it sees a click.
    XdoTool({"mousemove", "1", "1", "click", "1"});
  }

  // Presses at x,y (client coordinates), drags to x2,y2 in two moves and releases.
  static void Drag(int x, int y, int x2, int y2) {
    XdoTool({"mousemove", Coord(100 + x), Coord(100 + y), "sleep", "0.2", "mousedown", "1", "sleep", "0.2",
             "mousemove", Coord(100 + (x + x2) / 2), Coord(100 + (y + y2) / 2), "sleep", "0.2", "mousemove",
             Coord(100 + x2), Coord(100 + y2), "sleep", "0.2", "mouseup", "1"});
  }

  kit_test::ScopedTheme theme_;
  ui::Window* window_ = nullptr;
};

TEST_F(ControlsDisplayTest, TheThumbScrollsTheListAndKeysMoveItsSelection) {
  auto* list = dynamic_cast<ui::ListBox*>(window_->FindControl("list"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetVerticalScrollBar()->GetThumbRect(), (ui::Rect{134, 16, 150, 100}));
  Drag(142, 58, 142, 100);
  EXPECT_TRUE(RunLoopUntil([&] { return list->GetScrollPos().cy == 100; })) << list->GetScrollPos().cy;
  kit_test::ClickOnScreen({150, 120});  // 20 into the view: item 3
  ASSERT_TRUE(RunLoopUntil([&] { return list->GetCurSel() == 3; })) << list->GetCurSel();
  kit_test::KeysOnScreen({"Down"});
  EXPECT_TRUE(RunLoopUntil([&] { return list->GetCurSel() == 4; })) << list->GetCurSel();
  kit_test::KeysOnScreen({"End"});
  EXPECT_TRUE(RunLoopUntil([&] { return list->GetCurSel() == 9; })) << list->GetCurSel();
  EXPECT_EQ(list->GetScrollPos().cy, 200);
}

TEST_F(ControlsDisplayTest, TheSliderFollowsADragAndTheArrowKeys) {
  auto* slider = dynamic_cast<ui::Slider*>(window_->FindControl("slider"));
  ASSERT_NE(slider, nullptr);
  Drag(210, 10, 258, 40);  // pressed half-way along, dragged to 108 of 120 (and below the slider)
  EXPECT_TRUE(RunLoopUntil([&] { return slider->GetValue() == 90; })) << slider->GetValue();
  kit_test::KeysOnScreen({"Left"});
  EXPECT_TRUE(RunLoopUntil([&] { return slider->GetValue() == 80; })) << slider->GetValue();
}

TEST_F(ControlsDisplayTest, AClickOnATreeNodesExpanderExpandsItAndItsChildRowsAppearBelowIt) {
  auto* a = dynamic_cast<ui::TreeNode*>(window_->FindControl("a"));
  ASSERT_NE(a, nullptr);
  a->SetExpanded(false);
  window_->FlushLayout();
  // The tree's rows start at 150,20 in the window: b is the second row while a is collapsed.
  EXPECT_EQ(window_->FindControl(ui::Point{200, 50}), window_->FindControl("b"));
  // The expander: a's first 16 pixels, its level's indent.
  kit_test::ClickOnScreen({100 + 158, 100 + 30});
  ASSERT_TRUE(RunLoopUntil([&] { return a->IsExpanded(); }));
  window_->FlushLayout();
  struct Row {
    const char* name;
    int y;
  };
  for (Row row : {Row{"a", 30}, Row{"a1", 50}, Row{"a2", 70}, Row{"b", 90}}) {
    EXPECT_EQ(window_->FindControl(ui::Point{200, row.y}), window_->FindControl(row.name)) << row.name;
  }
  EXPECT_EQ(window_->FindControl("a1")->GetPos(), (ui::Rect{166, 40, 300, 60})) << "indented one level";
}

}  // namespace
