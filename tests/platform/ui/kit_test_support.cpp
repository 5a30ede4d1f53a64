#include "kit_test_support.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "native/native_window.h"
#include "support/main_loop.h"
#include "ui/global_manager.h"

namespace kit_test {

namespace fs = std::filesystem;

ScopedTheme::ScopedTheme(const std::map<std::string, std::string>& files) : resources_(folder_.path() + "resources/") {
  fs::copy(KIT_FIXTURES "/resources", resources_, fs::copy_options::recursive);
  for (const auto& [path, content] : files) Write(path, content);
  ui::GlobalManager::Startup(resources_, nullptr, "themes/default", "lang/zh_CN");
}

ScopedTheme::~ScopedTheme() { ui::GlobalManager::Shutdown(); }

void ScopedTheme::Write(const std::string& relative_path, const std::string& content) const {
  folder_.Write("resources/themes/default/" + relative_path, content);
}

std::unique_ptr<TestWindow> BuildOffscreen(const ScopedTheme& theme, const std::string& layout, ui::Size size) {
  static int counter = 0;
  std::string file = "layout" + std::to_string(++counter) + ".xml";
  theme.Write("test/" + file, layout);
  auto window = std::make_unique<TestWindow>("test", file);
  if (!window->CreateOffscreen(size)) return nullptr;
  return window;
}

ui::Rect ScreenWorkArea() { return native::NativeWindow::GetWorkAreaNear(ui::Rect{}); }

Rendering::Rendering(ui::Window& window) {
  ui::Rect client = window.GetClientRect();
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.Width(), client.Height()));
  window.Paint(native::CairoPtr<cairo_t>(cairo_create(surface_.get())).get(), client);
  cairo_surface_flush(surface_.get());
}

Argb Rendering::At(int x, int y) const {
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  Argb c{static_cast<std::uint8_t>(pixel >> 24), static_cast<std::uint8_t>(pixel >> 16),
         static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)};
  if (c.a != 0 && c.a != 255) {
    c.r = static_cast<std::uint8_t>(c.r * 255 / c.a);
    c.g = static_cast<std::uint8_t>(c.g * 255 / c.a);
    c.b = static_cast<std::uint8_t>(c.b * 255 / c.a);
  }
  return c;
}

MessageBoxAnswerer::MessageBoxAnswerer()
    : poll_(base::ScopedSource::Timeout(
          std::chrono::milliseconds(50),
          [this] {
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

void XdoTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string tool = "xdotool";
  argv.push_back(tool.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  ASSERT_TRUE(g_spawn_async(nullptr, argv.data(), nullptr,
                            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                            nullptr, &pid, nullptr));
  bool done = false;
  g_child_watch_add(pid, [](GPid child, gint, gpointer data) {
    *static_cast<bool*>(data) = true;
    g_spawn_close_pid(child);
  }, &done);
  const bool finished = test_support::RunLoopUntil([&] { return done; }, std::chrono::seconds(15));
  if (!finished) {
    // The watch writes to `done`: it must have fired before this frame is gone.
    kill(pid, SIGKILL);
    test_support::RunLoopUntil([&] { return done; });
  }
  ASSERT_TRUE(finished) << "xdotool did not finish";
}

}  // namespace kit_test
