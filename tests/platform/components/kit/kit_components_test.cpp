/*
 * Tests for two kit components on a live display: the companion shadow window that tracks its
 * owner, and the toast. The shadow tests run only where the screen composites, and they check the
 * shadow's layering, its geometry, its visibility across show, hide, maximise and restore, its
 * place in the stacking order, and that it is destroyed with its owner. The toast tests cover
 * fitting text, centring over the owner, timeouts, Restart, the accessibility role and name, and
 * the hover close button. Every test spins the main loop until the window manager has acted.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "base/thread_registry.h"
#include "components/kit/shadow_wnd.h"
#include "components/kit/toast.h"
#include "kit_test_support.h"
#include "native/native_window.h"
#include "support/main_loop.h"
#include "ui/animation.h"
#include "ui/rich_edit.h"

namespace {

using kit_test::ScopedTheme;
using test_support::RunLoopUntil;
using ui::Rect;
using namespace std::chrono_literals;

// The shadow frame reaches 10 pixels past the owner on every side, which the rectangle checks
// below rely on.
constexpr const char* kShadowLayout = R"(<Window shadowcorner="10,10,10,10"><Box/></Window>)";
// The content's right padding of 30 leaves room for the close button, which is aligned to the
// right in the same box.
constexpr const char* kToastLayout = R"(<Window size="300,80">
  <Box height="auto" bkcolor="white">
    <HBox height="auto" padding="10,10,30,10">
      <Control width="20" height="20" bkcolor="blue"/>
      <RichEdit name="content" height="auto" margin="8,0,0,0" readonly="true"/>
    </HBox>
    <Button name="close_btn" width="16" height="16" halign="right" margin="0,8,8,0" fadealpha="true" bkcolor="red"/>
  </Box></Window>)";

// A 400x300 white window whose shadow comes only from the companion, because shadowattached is
// false in its layout.
class ShadowedWindow : public components::ShadowWndBase {
 public:
  std::string GetWindowClassName() const override { return "KitShadowed"; }
  std::string GetSkinFolder() override { return "test"; }
  std::string GetSkinFile() override { return "shadowed.xml"; }
};

class ComponentsTest : public testing::Test {
 protected:
  // Runs once for the suite, before any window: GTK is set up and this thread is registered as the
  // UI thread.
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  // The toast's folder gets the layout with the close button and the icon box, so the toast tests
  // can find close_btn.
  ComponentsTest() {
    theme_.Write("shadow/shadow.xml", kShadowLayout);
    theme_.Write("toast/toast.xml", kToastLayout);
    theme_.Write("test/shadowed.xml", R"(<Window size="400,300" shadowattached="false"><Box bkcolor="white"/></Window>)");
  }

  static void CloseAndWait(ui::Window* window) {
    auto alive = window->GetWeakFlag();
    window->Close(1);
    ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
  }

  ScopedTheme theme_;
};

TEST_F(ComponentsTest, TheShadowFollowsItsOwnerAndGoesWithIt) {
  // Skips on screens without compositing, where the companion is not shown at all.
  if (!native::NativeWindow::IsScreenComposited()) GTEST_SKIP() << "the shadow shows only where the screen composites";
  auto* window = new ShadowedWindow();
  // WS_EX_LAYERED is asked for on purpose, to check that the owner ignores it.
  ASSERT_TRUE(window->Create(nullptr, "Shadowed", 0, ui::WS_EX_LAYERED, true));
  EXPECT_FALSE(window->GetNativeWindow()->IsLayered());  // never layered, whatever was asked
  components::ShadowWnd* shadow = window->GetShadowWnd();
  ASSERT_NE(shadow, nullptr);
  auto shadow_alive = shadow->GetWeakFlag();
  // The shadow is layered so its translucent pixels blend with what lies behind it.
  EXPECT_TRUE(shadow->GetNativeWindow()->IsLayered());
  EXPECT_FALSE(shadow->IsWindowVisible());  // hidden while its owner is

  window->SetPos(Rect::FromXYWH(200, 150, 400, 300), ui::SWP_SHOWWINDOW);
  ASSERT_TRUE(RunLoopUntil([&] { return shadow->IsWindowVisible(); }));
  // The owner grows by 10 on each side: x 200-10=190, width 400+20=420, y 150-10=140, height
  // 300+20=320.
  EXPECT_EQ(shadow->GetWindowRect(), Rect::FromXYWH(190, 140, 420, 320));

  // No loop runs between the move and the check, so the shadow must follow within the SetPos call
  // itself.
  window->SetPos(Rect::FromXYWH(300, 200, 500, 350), ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
  EXPECT_EQ(shadow->GetWindowRect(), Rect::FromXYWH(290, 190, 520, 370));

  window->ShowWindow(false);
  ASSERT_TRUE(RunLoopUntil([&] { return !shadow->IsWindowVisible(); }));
  window->ShowWindow(true, true);
  ASSERT_TRUE(RunLoopUntil([&] { return shadow->IsWindowVisible(); }));
  window->Maximize();
  // The window manager has finished maximising once the window has the screen's size.
  const int screen_width = kit_test::ScreenWorkArea().Width();
  ASSERT_TRUE(RunLoopUntil([&] {
    // A maximised window has no visible shadow.
    return window->IsMaximized() && window->GetWindowRect().Width() == screen_width && !shadow->IsWindowVisible();
  }));
  window->Restore();
  ASSERT_TRUE(RunLoopUntil([&] { return !window->IsMaximized() && shadow->IsWindowVisible(); }));

  CloseAndWait(window);
  // The shadow is destroyed along with its owner, with no separate close.
  EXPECT_TRUE(RunLoopUntil([&] { return shadow_alive.expired(); }));
}

TEST_F(ComponentsTest, TheShadowStaysJustBehindItsOwner) {
  if (!native::NativeWindow::IsScreenComposited()) GTEST_SKIP() << "the shadow shows only where the screen composites";
  auto* window = new ShadowedWindow();
  // The window is created visible and then placed with SWP_NOZORDER, so the shadow has to restack
  // itself.
  ASSERT_TRUE(window->Create(nullptr, "Shadowed", ui::WS_VISIBLE, 0));
  window->SetPos(Rect::FromXYWH(200, 150, 400, 300), ui::SWP_NOZORDER);
  components::ShadowWnd* shadow = window->GetShadowWnd();
  ASSERT_TRUE(RunLoopUntil([&] { return shadow->IsWindowVisible(); }));
  // In the X stacking order (bottom to top) the shadow comes right before its owner, once the window
  // manager has restacked them both.
  GdkWindow* owner_window = gtk_widget_get_window(window->GetNativeWindow()->gtk_window());
  GdkWindow* shadow_window = gtk_widget_get_window(shadow->GetNativeWindow()->gtk_window());
  int owner_at = -1;
  int shadow_at = -1;
  auto stacked = [&] {
    // The list runs bottom to top, and each entry holds a reference that g_list_free_full drops.
    GList* stack = gdk_screen_get_window_stack(gdk_screen_get_default());
    owner_at = shadow_at = -1;
    int index = 0;
    for (GList* item = stack; item; item = item->next, ++index) {
      if (item->data == owner_window) owner_at = index;
      if (item->data == shadow_window) shadow_at = index;
    }
    g_list_free_full(stack, g_object_unref);
    return owner_at >= 0 && shadow_at == owner_at - 1;
  };
  // The result is not asserted here. The checks after it report the indices the last poll found.
  RunLoopUntil(stacked, 10s);
  ASSERT_GE(owner_at, 0);
  EXPECT_EQ(shadow_at, owner_at - 1);
  CloseAndWait(window);
}

TEST_F(ComponentsTest, ToastFitsItsTextCentresOverItsOwnerAndTimesOut) {
  auto* owner = new ShadowedWindow();
  ASSERT_TRUE(owner->Create(nullptr, "Owner", ui::WS_VISIBLE, 0));
  // The owner spans x 100 to 900 and y 100 to 700, so its centre is (500, 400).
  owner->SetPos(Rect::FromXYWH(100, 100, 800, 600), ui::SWP_NOZORDER);

  components::Toast* short_toast = components::Toast::Show("abc", owner, std::chrono::milliseconds(400));
  ASSERT_NE(short_toast, nullptr);
  auto short_alive = short_toast->GetWeakFlag();
  int short_height = short_toast->GetWindowRect().Height();
  // The content control holds the message exactly as passed.
  EXPECT_EQ(dynamic_cast<ui::RichEdit*>(short_toast->FindControl("content"))->GetText(), "abc");

  components::Toast* long_toast = components::Toast::Show(
      "a long message from the page that will not fit on one line of this small toast and has to wrap", owner);
  ASSERT_NE(long_toast, nullptr);
  auto long_alive = long_toast->GetWeakFlag();
  Rect rect = long_toast->GetWindowRect();
  EXPECT_GT(rect.Height(), short_height);
  // The width stays fixed at 328, 28 more than the layout's 300, while longer text only adds
  // height.
  EXPECT_EQ(rect.Width(), 328);
  // Centred over the owner.
  EXPECT_EQ(rect.left + rect.Width() / 2, 500);
  // Height / 2 rounds down, so the centre may land one pixel off.
  EXPECT_NEAR(rect.top + rect.Height() / 2, 400, 1);

  // The 400 ms toast must be gone within 2 s while the long one is still alive, so each toast
  // keeps its own timer.
  EXPECT_TRUE(RunLoopUntil([&] { return short_alive.expired(); }, 2000ms));
  EXPECT_FALSE(long_alive.expired());
  EXPECT_TRUE(RunLoopUntil([&] { return long_alive.expired(); }, 5000ms));
  CloseAndWait(owner);
}

TEST_F(ComponentsTest, ARestartedToastFitsItsNewTextAndComesBackCentred) {
  auto* owner = new ShadowedWindow();
  ASSERT_TRUE(owner->Create(nullptr, "Owner", ui::WS_VISIBLE, 0));
  owner->SetPos(Rect::FromXYWH(100, 100, 800, 600), ui::SWP_NOZORDER);
  components::Toast* toast = components::Toast::Show("abc", owner);
  ASSERT_NE(toast, nullptr);
  const int short_height = toast->GetWindowRect().Height();
  // The toast is moved to the screen's corner first, so the checks below show that Restart
  // re-centres it.
  toast->SetPos(Rect::FromXYWH(0, 0, 328, short_height), ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);

  ASSERT_TRUE(toast->Restart("a long message from the page that will not fit on one line of this small toast and has to wrap"));
  Rect rect = toast->GetWindowRect();
  EXPECT_GT(rect.Height(), short_height);
  EXPECT_EQ(rect.left + rect.Width() / 2, 500);
  EXPECT_NEAR(rect.top + rect.Height() / 2, 400, 1);

  // Restarting with the short text shrinks the toast back to the height it first had.
  ASSERT_TRUE(toast->Restart("abc"));
  EXPECT_EQ(toast->GetWindowRect().Height(), short_height);
  CloseAndWait(owner);
}

TEST_F(ComponentsTest, AToastIsANotificationThatScreenReadersSpeak) {
  // A null owner is allowed, and the toast is still created.
  components::Toast* toast = components::Toast::Show("Saved", nullptr, std::chrono::milliseconds(60000));
  ASSERT_NE(toast, nullptr);
  AtkObject* accessible = gtk_widget_get_accessible(toast->GetNativeWindow()->gtk_window());
  EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_NOTIFICATION);
  // The accessible name is the message text, and Restart updates it.
  EXPECT_STREQ(atk_object_get_name(accessible), "Saved");
  ASSERT_TRUE(toast->Restart("Saved again"));
  EXPECT_STREQ(atk_object_get_name(accessible), "Saved again");
  CloseAndWait(toast);
}

TEST_F(ComponentsTest, ToastCloseButtonShowsOnHoverAndCloses) {
  components::Toast* toast = components::Toast::Show("hello", nullptr, std::chrono::milliseconds(60000));
  ASSERT_NE(toast, nullptr);
  auto alive = toast->GetWeakFlag();
  ui::Control* close = toast->FindControl("close_btn");
  ASSERT_NE(close, nullptr);
  // The close button starts fully transparent.
  EXPECT_EQ(close->Animations().alpha(), 0);
  // The button's position is taken in the same coordinates that the mouse events below use.
  Rect button = close->GetPos();
  auto mouse = [&](native::MouseEvent::Type type, int x, int y) {
    native::MouseEvent event;
    event.type = type;
    event.point = {x, y};
    event.button = 1;
    toast->OnNativeMouse(event);
  };
  // (20, 20) is inside the toast but away from the button. Hovering anywhere fades the button in.
  mouse(native::MouseEvent::Type::kMove, 20, 20);
  EXPECT_TRUE(RunLoopUntil([&] { return close->Animations().alpha() == 255; }));
  mouse(native::MouseEvent::Type::kLeave, -1, -1);
  // On leave, the button fades out until it is hidden.
  EXPECT_TRUE(RunLoopUntil([&] { return !close->IsVisible(); }));
  mouse(native::MouseEvent::Type::kMove, 20, 20);
  EXPECT_TRUE(RunLoopUntil([&] { return close->Animations().alpha() == 255; }));
  int x = button.left + button.Width() / 2;
  int y = button.top + button.Height() / 2;
  mouse(native::MouseEvent::Type::kMove, x, y);
  // A press and release on the button's centre make a click.
  mouse(native::MouseEvent::Type::kButtonDown, x, y);
  mouse(native::MouseEvent::Type::kButtonUp, x, y);
  // Gone from the screen at once, and past showing another message while its close is on its way.
  EXPECT_FALSE(toast->IsWindowVisible());
  // Restart returns false once close has begun.
  EXPECT_FALSE(toast->Restart("again"));
  EXPECT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
}

}  // namespace
