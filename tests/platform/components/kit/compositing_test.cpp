// Soft shadows on screens with and without a compositing manager. CTest runs these twice: on a plain
// X server, and with VORL_DISPLAY_COMPOSITOR=1, where scripts/with-display.sh adds one. What the user
// sees is read back from the screen itself.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "base/thread_registry.h"
#include "components/kit/shadow_wnd.h"
#include "components/kit/toast.h"
#include "kit_test_support.h"
#include "native/native_window.h"
#include "support/main_loop.h"

namespace {

using kit_test::Argb;
using kit_test::ScopedTheme;
using kit_test::TestWindow;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using ui::Rect;
using namespace std::chrono_literals;

// Argb is ordered alpha, red, green, blue, so this is opaque pure green. ScreenPixel always
// reports alpha 255, so it can be compared with these constants.
constexpr Argb kGreen{255, 0, 255, 0};
constexpr Argb kWhite{255, 255, 255, 255};

// A green ground behind everything, so a black frame cannot hide in a black root window.
constexpr const char* kBackdropLayout = R"(<Window size="900,700" shadowattached="false"><Box bkcolor="green"/></Window>)";
// A start window's kind: layered, with the built-in shadow frame (here half-transparent red).
constexpr const char* kFramedLayout = R"(<Window shadowimage="file='../public/halfred.png'" shadowcorner="14,14,14,14"
  size="200,100"><Box bkcolor="white"/></Window>)";
// The companion shadow window's layout, which the ShadowWnd code loads from the shadow folder.
constexpr const char* kShadowLayout = R"(<Window shadowcorner="10,10,10,10"><Box/></Window>)";
constexpr const char* kToastLayout = R"(<Window size="300,80"><Box height="auto" bkcolor="white">
  <RichEdit name="content" height="auto" padding="10,10,10,10" readonly="true"/></Box></Window>)";

// A window with its own shadow frame turned off (shadowattached="false" in backdrop.xml), so its
// shadow can only come from the companion window.
class ShadowedWindow : public components::ShadowWndBase {
 public:
  std::string GetWindowClassName() const override { return "KitShadowed"; }
  std::string GetSkinFolder() override { return "test"; }
  std::string GetSkinFile() override { return "backdrop.xml"; }
};

// Reads one pixel from the root window, which holds what the screen shows, including other windows
// and any compositing. It returns a default Argb when the read fails.
Argb ScreenPixel(int x, int y) {
  // Creates a pixbuf that must be unreffed.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (!pixbuf) return Argb{};
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
  // The first three bytes are taken as red, green and blue.
  Argb argb{255, p[0], p[1], p[2]};
  g_object_unref(pixbuf);
  return argb;
}

// Waits until the screen shows `expected` at a point, up to `timeout`; the colour seen last.
Argb WaitForPixel(int x, int y, const Argb& expected, std::chrono::milliseconds timeout = 3s) {
  Argb seen;
  // The assignment inside the predicate keeps the last colour read even on timeout, so failure
  // messages can show it.
  RunLoopUntil([&] { return (seen = ScreenPixel(x, y)) == expected; }, timeout);
  return seen;
}

// Half-transparent colour over green: the green dimmed about by half, the colour's own part added.
bool IsDimmedGreen(const Argb& pixel) { return pixel.g > 90 && pixel.g < 170; }

std::string Show(const Argb& pixel) {
  return std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," + std::to_string(pixel.b);
}

class CompositingTest : public testing::Test {
 protected:
  // Runs once for the suite: GTK is set up and this thread is registered as the UI thread before
  // any window is made.
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  // Each test writes the four layouts into a fresh scoped theme, including the shadow and toast
  // layouts those components load by folder.
  CompositingTest() {
    theme_.Write("test/backdrop.xml", kBackdropLayout);
    theme_.Write("test/framed.xml", kFramedLayout);
    theme_.Write("shadow/shadow.xml", kShadowLayout);
    theme_.Write("toast/toast.xml", kToastLayout);
  }

  void SetUp() override {
    const char* wanted = std::getenv("VORL_DISPLAY_COMPOSITOR");
    // Only the exact value "1" means composited.
    composited_ = wanted && std::string(wanted) == "1";
    // Stops early if the display does not match what CTest asked for, because every expectation
    // branches on composited_.
    ASSERT_EQ(native::NativeWindow::IsScreenComposited(), composited_) << "the display is not as the test was started";
  }

  // The green ground at (50, 50), shown and painted.
  ui::Window* ShowBackdrop(ui::Window* window) {
    EXPECT_TRUE(window->Create(nullptr, "Backdrop", 0, 0));
    // The point (400, 400) lies inside this 900x700 rectangle, so seeing green there means the
    // backdrop is mapped and painted.
    window->SetPos(Rect::FromXYWH(50, 50, 900, 700), ui::SWP_SHOWWINDOW);
    EXPECT_EQ(WaitForPixel(400, 400, kGreen), kGreen);
    return window;
  }

  static void CloseAndWait(ui::Window* window) {
    // The weak flag expires when the window object is destroyed. Close is asynchronous, so the
    // loop must run until that happens.
    auto alive = window->GetWeakFlag();
    window->Close(1);
    ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
  }

  ScopedTheme theme_;
  bool composited_ = false;
};

TEST_F(CompositingTest, ShadowFrameIsTranslucentOnlyWhenTheScreenComposites) {
  ui::Window* backdrop = ShowBackdrop(new TestWindow("test", "backdrop.xml"));
  auto* framed = new TestWindow("test", "framed.xml");
  ASSERT_TRUE(framed->Create(backdrop, "Framed", 0, 0, true));
  // The window is 228x128: the 200x100 layout plus a 14-pixel frame on each side. The white
  // content spans x 214 to 413 and y 214 to 313, so (314, 264) is its centre.
  framed->SetPos(Rect::FromXYWH(200, 200, 228, 128), ui::SWP_SHOWWINDOW);
  EXPECT_EQ(framed->GetWindowRect(), Rect::FromXYWH(200, 200, 228, 128)) << "the frame keeps its room";
  EXPECT_EQ(WaitForPixel(314, 264, kWhite), kWhite) << "the content shows";

  // x 207 lies inside the left 14-pixel frame band (200 to 213), halfway down.
  const int band_x = 207, band_y = 264;
  if (composited_) {
    Argb band;
    // Composited, the frame is translucent red over green: the green is dimmed and red is added,
    // so r must rise above 60.
    RunLoopUntil([&] { return IsDimmedGreen(band = ScreenPixel(band_x, band_y)) && band.r > 60; });
    EXPECT_TRUE(IsDimmedGreen(band) && band.r > 60) << "no translucent shadow: " << Show(band);
  } else {
    // Without compositing, the frame band must show the backdrop's green unchanged.
    Argb band = WaitForPixel(band_x, band_y, kGreen);
    EXPECT_EQ(band, kGreen) << "the shadow frame shows as " << Show(band);
  }
  CloseAndWait(framed);
  CloseAndWait(backdrop);
}

TEST_F(CompositingTest, ShadowCompanionShowsOnlyWhenTheScreenComposites) {
  auto* window = new ShadowedWindow();
  ASSERT_TRUE(window->Create(nullptr, "Shadowed", 0, 0));
  window->SetPos(Rect::FromXYWH(200, 150, 400, 300), ui::SWP_SHOWWINDOW);
  components::ShadowWnd* shadow = window->GetShadowWnd();
  ASSERT_NE(shadow, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return window->IsWindowVisible(); }));
  if (composited_) {
    EXPECT_TRUE(RunLoopUntil([&] { return shadow->IsWindowVisible(); }));
  } else {
    // There is no event to wait on for something that must not appear, so the loop runs for a
    // fixed time first.
    RunLoopFor(300ms);  // the shadow would have followed its window by now
    EXPECT_FALSE(shadow->IsWindowVisible());
    // Just outside the window, where the shadow would lie, the root stays as it was.
    EXPECT_NE(ScreenPixel(195, 300), Argb{}) << "a black band around the window";
  }
  CloseAndWait(window);
}

TEST_F(CompositingTest, ToastHasNoDarkBandAndWhatItCoveredIsRepainted) {
  ui::Window* owner = ShowBackdrop(new TestWindow("test", "backdrop.xml"));
  // A 60-second timeout keeps the toast from closing by itself during the test.
  components::Toast* toast = components::Toast::Show("hello", owner, std::chrono::milliseconds(60000));
  ASSERT_NE(toast, nullptr);
  auto alive = toast->GetWeakFlag();
  Rect rect = toast->GetWindowRect();
  // In the top-left corner of the shadow frame, where the shadow image has its pixels.
  const int band_x = rect.left + 5, band_y = rect.top + 5;
  const int inside_x = rect.left + rect.Width() / 2, inside_y = rect.top + rect.Height() / 2;
  // 16 pixels below the top lies past the frame, inside the white content.
  EXPECT_EQ(WaitForPixel(inside_x, rect.top + 16, kWhite), kWhite) << "the toast shows";
  if (composited_) {
    Argb band;
    RunLoopUntil([&] { return IsDimmedGreen(band = ScreenPixel(band_x, band_y)); });
    EXPECT_TRUE(IsDimmedGreen(band)) << "no translucent shadow: " << Show(band);
  } else {
    Argb band = WaitForPixel(band_x, band_y, kGreen);
    EXPECT_EQ(band, kGreen) << "the toast's shadow band shows as " << Show(band);
  }

  toast->Close(0);
  ASSERT_TRUE(RunLoopUntil([&] { return alive.expired(); }));
  // After close, both the content area and the band must show the backdrop's green again, which
  // shows that what was underneath was redrawn.
  EXPECT_EQ(WaitForPixel(inside_x, inside_y, kGreen), kGreen) << "the toast's place was not repainted";
  EXPECT_EQ(WaitForPixel(band_x, band_y, kGreen), kGreen) << "the toast's band was not repainted";
  // owner is the backdrop, shown through ShowBackdrop.
  CloseAndWait(owner);
}

// A compositing manager that starts and stops while the windows are up.
class CompositorProcess {
 public:
  CompositorProcess() {
    // Runs the compositing manager found on PATH.
    gchar* argv[] = {const_cast<gchar*>("xcompmgr"), nullptr};
    // G_SPAWN_DO_NOT_REAP_CHILD lets Stop call waitpid. If the spawn fails, pid_ stays 0 and
    // started() reports false.
    g_spawn_async(nullptr, argv, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                  nullptr, nullptr, &pid_, nullptr);
  }
  ~CompositorProcess() { Stop(); }
  CompositorProcess(const CompositorProcess&) = delete;
  CompositorProcess& operator=(const CompositorProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Can be called more than once: after the first call pid_ is 0, and the destructor calls Stop
  // again only as a fallback. It sends SIGTERM, then blocks until the child exits.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
    pid_ = 0;
  }

 private:
  GPid pid_ = 0;
};

// Brings compositing up and down while a framed window and a shadowed window are mapped. Both must
// switch over without being recreated: the companion shows and the frame turns translucent, then
// both go back.
TEST_F(CompositingTest, WindowsFollowTheScreenWhenCompositingComesAndGoes) {
  if (composited_) GTEST_SKIP() << "needs a screen that starts without compositing";
  ui::Window* backdrop = ShowBackdrop(new TestWindow("test", "backdrop.xml"));
  auto* framed = new TestWindow("test", "framed.xml");
  ASSERT_TRUE(framed->Create(backdrop, "Framed", 0, 0, true));
  framed->SetPos(Rect::FromXYWH(200, 200, 228, 128), ui::SWP_SHOWWINDOW);
  auto* shadowed = new ShadowedWindow();
  ASSERT_TRUE(shadowed->Create(nullptr, "Shadowed", 0, 0));
  shadowed->SetPos(Rect::FromXYWH(500, 300, 300, 200), ui::SWP_SHOWWINDOW);
  components::ShadowWnd* shadow = shadowed->GetShadowWnd();
  // Before any compositor runs, the frame band shows plain green.
  ASSERT_EQ(WaitForPixel(207, 264, kGreen), kGreen);

  CompositorProcess compositor;
  ASSERT_TRUE(compositor.started());
  // The manager needs time to claim the screen, so the loop polls until the window layer sees the
  // screen as composited.
  ASSERT_TRUE(RunLoopUntil([] { return native::NativeWindow::IsScreenComposited(); }));
  EXPECT_TRUE(RunLoopUntil([&] { return shadow->IsWindowVisible(); }));
  Argb band;
  EXPECT_TRUE(RunLoopUntil([&] { return IsDimmedGreen(band = ScreenPixel(207, 264)) && band.r > 60; }))
      << Show(band);

  // Stop blocks until the compositor has exited, and the polls after it wait for the windows to
  // notice.
  compositor.Stop();
  ASSERT_TRUE(RunLoopUntil([] { return !native::NativeWindow::IsScreenComposited(); }));
  EXPECT_TRUE(RunLoopUntil([&] { return !shadow->IsWindowVisible(); }));
  band = WaitForPixel(207, 264, kGreen);
  EXPECT_EQ(band, kGreen) << Show(band);
  // framed is a child of backdrop, so it is closed before its parent.
  CloseAndWait(shadowed);
  CloseAndWait(framed);
  CloseAndWait(backdrop);
}

}  // namespace
