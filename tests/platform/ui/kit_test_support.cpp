/*
 * Supplies the fixtures that the kit's tests share. ScopedTheme copies the fixture resources into
 * a temporary folder, adds a test's files and runs the kit's GlobalManager on that copy until its
 * destructor shuts it down, so windows from BuildOffscreen must be built while it lives. Rendering
 * paints a window's client area into a Cairo image, which At, GreenRun and PixelsWithinEdge read
 * back. MessageBoxAnswerer, RunDisplayTool and Screenshot work against GTK and the test's X server
 * while keeping the main loop turning.
 */
#include "kit_test_support.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>

#include "native/native_window.h"
#include "support/main_loop.h"
#include "ui/global_manager.h"

namespace kit_test {

namespace fs = std::filesystem;

ScopedTheme::ScopedTheme(const std::map<std::string, std::string>& files) : resources_(folder_.path() + "resources/") {
  fs::copy(KIT_FIXTURES "/resources", resources_, fs::copy_options::recursive);
  for (const auto& [path, content] : files) Write(path, content);
  // Starts the kit on the copy with the default theme and the zh_CN language table.
  ui::GlobalManager::Startup(resources_, nullptr, "themes/default", "lang/zh_CN");
}

ScopedTheme::~ScopedTheme() { ui::GlobalManager::Shutdown(); }

void ScopedTheme::Write(const std::string& relative_path, const std::string& content) const {
  folder_.Write("resources/themes/default/" + relative_path, content);
}

std::unique_ptr<TestWindow> BuildOffscreen(const ScopedTheme& theme, const std::string& layout, ui::Size size) {
  static int counter = 0;
  // The counter gives each layout in the process its own file, layout1.xml, layout2.xml and so on,
  // so an earlier window's layout is never overwritten.
  std::string file = "layout" + std::to_string(++counter) + ".xml";
  theme.Write("test/" + file, layout);
  auto window = std::make_unique<TestWindow>("test", file);
  // A window that cannot be created comes back as nullptr, which the tests' ASSERT_TRUE catches.
  if (!window->CreateOffscreen(size)) return nullptr;
  return window;
}

ui::Rect ScreenWorkArea() { return native::NativeWindow::GetWorkAreaNear(ui::Rect{}); }

Rendering::Rendering(ui::Window& window, int scale) {
  ui::Rect client = window.GetClientRect();
  surface_ = native::NewImageSurface(CAIRO_FORMAT_ARGB32, client.Width(), client.Height(), scale);
  window.Paint(native::CairoPtr<cairo_t>(cairo_create(surface_.get())).get(), client);
  cairo_surface_flush(surface_.get());
}

Argb Rendering::At(int x, int y) const {
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  // An ARGB32 pixel is one native 32-bit word at byte y * stride + x * 4, with alpha in the top
  // byte.
  std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  Argb c{static_cast<std::uint8_t>(pixel >> 24), static_cast<std::uint8_t>(pixel >> 16),
         static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)};
  // Cairo stores colour premultiplied, and dividing by alpha undoes it: a = 128 with a stored r of
  // 64 gives 64 * 255 / 128 = 127. Alpha 0 is left alone to avoid dividing by zero, and 255 needs
  // no change.
  if (c.a != 0 && c.a != 255) {
    c.r = static_cast<std::uint8_t>(c.r * 255 / c.a);
    c.g = static_cast<std::uint8_t>(c.g * 255 / c.a);
    c.b = static_cast<std::uint8_t>(c.b * 255 / c.a);
  }
  return c;
}

std::vector<int> GreenRun(cairo_surface_t* image, ui::Point from, ui::Point to) {
  std::vector<int> run;
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  // Each step is the sign of the difference, -1, 0 or 1, on each axis.
  const int dx = (to.x > from.x) - (to.x < from.x);
  const int dy = (to.y > from.y) - (to.y < from.y);
  for (ui::Point at = from;; at.x += dx, at.y += dy) {
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x < width && at.y < height) << at.x << "," << at.y << " is outside";
    // A point off the image records a failure and ends the walk with what has been read so far.
    if (!(at.x >= 0 && at.y >= 0 && at.x < width && at.y < height)) break;
    const unsigned char* row = cairo_image_surface_get_data(image) + at.y * cairo_image_surface_get_stride(image);
    // Green is bits 8 to 15 of the pixel word.
    run.push_back((reinterpret_cast<const std::uint32_t*>(row)[at.x] >> 8) & 0xFF);
    if (at.x == to.x && at.y == to.y) break;
  }
  return run;
}

int PixelsWithinEdge(const std::vector<int>& run) {
  if (run.empty()) return 0;
  const auto [low, high] = std::minmax_element(run.begin(), run.end());
  // The margin is a fifth of the run's span. For {0, 0, 128, 255, 255} it is 51, so only 128 lies
  // strictly between 51 and 204, and the count is 1.
  const int margin = (*high - *low) / 5;
  return static_cast<int>(
      std::count_if(run.begin(), run.end(), [&](int v) { return v > *low + margin && v < *high - margin; }));
}

MessageBoxAnswerer::MessageBoxAnswerer()
    : poll_(base::ScopedSource::Timeout(
          std::chrono::milliseconds(50),
          [this] {
            // Every 50 ms the timer scans the toplevels for visible GTK message dialogs, records
            // each one's title and text, and answers it with OK so the dialog's own loop returns.
            GList* toplevels = gtk_window_list_toplevels();
            for (GList* item = toplevels; item; item = item->next) {
              if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
              gchar* text = nullptr;
              g_object_get(item->data, "text", &text, nullptr);
              last_ = std::string(gtk_window_get_title(GTK_WINDOW(item->data))) + ": " + (text ? text : "");
              g_free(text);
              gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
            }
            g_list_free(toplevels);
          },
          {.repeat = true})) {}

void RunDisplayTool(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string name = tool;
  // g_spawn_async takes mutable char pointers, so argv points into local copies that outlive the
  // call, and the list ends with nullptr.
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  // DO_NOT_REAP_CHILD keeps the child for g_child_watch_add, whose callback sets done and releases
  // the pid.
  ASSERT_TRUE(g_spawn_async(nullptr, argv.data(), nullptr,
                            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                            nullptr, &pid, nullptr));
  bool done = false;
  g_child_watch_add(pid, [](GPid child, gint, gpointer data) {
    *static_cast<bool*>(data) = true;
    g_spawn_close_pid(child);
  }, &done);
  // The loop keeps turning while the tool runs, for up to 15 seconds.
  const bool finished = test_support::RunLoopUntil([&] { return done; }, std::chrono::seconds(15));
  if (!finished) {
    // The watch writes to `done`: it must have fired before this frame is gone.
    kill(pid, SIGKILL);
    test_support::RunLoopUntil([&] { return done; });
  }
  // On failure ASSERT_TRUE ends this function, but only after the killed child's watch has fired.
  ASSERT_TRUE(finished) << tool << " did not finish";
}

void XdoTool(const std::vector<std::string>& args) { RunDisplayTool("xdotool", args); }

native::CairoPtr<cairo_surface_t> Screenshot(const ui::Rect& area) {
  test_support::TempFolder folder("vorl-screen");
  const std::string path = folder.path() + "screen.png";
  // Only the area is encoded: a whole screen of a scaled desktop takes seconds.
  const std::string crop = std::to_string(area.Width()) + "x" + std::to_string(area.Height()) + "+" +
                           std::to_string(area.left) + "+" + std::to_string(area.top);
  // The crop reads WIDTHxHEIGHT+LEFT+TOP, so a 100 by 50 area at (10,20) gives 100x50+10+20.
  // +repage drops the crop's offset from the saved image.
  RunDisplayTool("import", {"-window", "root", "-crop", crop, "+repage", path});
  native::CairoPtr<cairo_surface_t> image(cairo_image_surface_create_from_png(path.c_str()));
  // A missing or unreadable file leaves an error surface, which is reported here and still
  // returned.
  EXPECT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS) << "no screenshot";
  return image;
}

}  // namespace kit_test
