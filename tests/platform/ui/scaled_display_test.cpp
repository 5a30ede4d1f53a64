#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>

#include "base/thread_registry.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/global_manager.h"
#include "ui/window_ref.h"

namespace {

using namespace std::chrono_literals;

// The default theme's start window on a desktop scaled to 200 % (its registration has the launcher
// set GDK_SCALE=2 on a screen twice as large), as the X server shows it.
class ScaledDesktopTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }
  ScaledDesktopTest() { ui::GlobalManager::Startup(DEFAULT_RESOURCES, nullptr, "themes/default", "lang/zh_CN"); }
  ~ScaledDesktopTest() override { ui::GlobalManager::Shutdown(); }
};

// The backdrop and the caption buttons come from their "@2x" images: the moon's rim steps from one
// device pixel to the next, and the 1.1-pixel stroke of the minimise button reaches its full colour.
// Drawn from the plain images scaled up, the rim spreads over two pixels and the stroke stays grey.
TEST_F(ScaledDesktopTest, TheStartWindowsImagesAreSharpInDevicePixels) {
  const char* scale = getenv("GDK_SCALE");
  ASSERT_STREQ(scale ? scale : "", "2") << "run through ctest, whose launcher sets GDK_SCALE=2";
  // As the program makes its start window: caption, system menu, frame, minimise box; layered.
  constexpr native::WindowStyle kStartStyle = 0x00CE0000;
  ui::WindowRef<kit_test::TestWindow> window = ui::CreateWindow(
      std::make_unique<kit_test::TestWindow>("cef", "basic.xml", "Game_start"), ui::WindowHandle(), "Start",
      kStartStyle, 0, true);
  ASSERT_TRUE(window);
  window->CenterWindow();
  window->ShowWindow(true, true);
  ASSERT_TRUE(test_support::RunLoopUntil([&] { return window->IsWindowVisible(); }));

  const ui::Rect rect = window->GetWindowRect();
  ASSERT_EQ(rect.Width(), 1000 + 2 * 14) << "the skin's size, shadow frame included, at its size";
  const ui::Rect frame = window->GetShadowCorner();
  auto device = [&](int x, int y) { return ui::Point{2 * (rect.left + x), 2 * (rect.top + y)}; };
  // The moon: centre 790,135 of the skin, 34 pixels across; a run across its right rim.
  const ui::Point moon = device(frame.left + 790, frame.top + 135);
  const ui::Point rim_from{moon.x + 50, moon.y}, rim_to{moon.x + 90, moon.y};
  // A run down across the stroke in the middle of the minimise button.
  ui::Control* minimise = window->FindControl("minbtn");
  ASSERT_TRUE(minimise);
  const ui::Rect button = minimise->GetPos();
  const ui::Point glyph = device((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  const ui::Point stroke_from{glyph.x, glyph.y - 16}, stroke_to{glyph.x, glyph.y + 16};

  // Shots of the part of the screen both runs cross, until the window's pixels are there: a busy
  // machine may map the window well before it paints it. A window drawn blurred never gets there, and
  // the last shot shows how.
  const ui::Rect area{std::min(rim_from.x, glyph.x), stroke_from.y, std::max(rim_to.x, glyph.x) + 1, moon.y + 1};
  auto in_area = [&](ui::Point point) { return ui::Point{point.x - area.left, point.y - area.top}; };
  int rim_spread = 0;
  std::vector<int> stroke;
  auto sharp = [&] {
    native::CairoPtr<cairo_surface_t> screen = kit_test::Screenshot(area);
    rim_spread = kit_test::PixelsWithinEdge(kit_test::GreenRun(screen.get(), in_area(rim_from), in_area(rim_to)));
    stroke = kit_test::GreenRun(screen.get(), in_area(stroke_from), in_area(stroke_to));
    return rim_spread <= 1 && !stroke.empty() && *std::max_element(stroke.begin(), stroke.end()) >= 0xD2 - 8;
  };
  test_support::RunLoopUntil(sharp, 10s);
  EXPECT_LE(rim_spread, 1);
  ASSERT_FALSE(stroke.empty());
  EXPECT_GE(*std::max_element(stroke.begin(), stroke.end()), 0xD2 - 8) << "the glyph's colour is #C9D2E3";
  window->Close();
}

}  // namespace
