#include "kit_test_support.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ui/global_manager.h"

namespace kit_test {

namespace fs = std::filesystem;

ScopedTheme::ScopedTheme(const std::map<std::string, std::string>& files) {
  std::string pattern = (fs::temp_directory_path() / "vorl-kit-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
  resources_ = folder_ + "/resources/";
  fs::copy(KIT_FIXTURES "/resources", resources_, fs::copy_options::recursive);
  for (const auto& [path, content] : files) Write(path, content);
  ui::GlobalManager::Startup(resources_, nullptr, "themes/default", "lang/zh_CN");
}

ScopedTheme::~ScopedTheme() {
  ui::GlobalManager::Shutdown();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void ScopedTheme::Write(const std::string& relative_path, const std::string& content) const {
  fs::path path = fs::path(theme_root()) / relative_path;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::unique_ptr<TestWindow> BuildOffscreen(const ScopedTheme& theme, const std::string& layout, ui::Size size) {
  static int counter = 0;
  std::string file = "layout" + std::to_string(++counter) + ".xml";
  theme.Write("test/" + file, layout);
  auto window = std::make_unique<TestWindow>("test", file);
  if (!window->CreateOffscreen(size)) return nullptr;
  return window;
}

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

MessageBoxAnswerer::MessageBoxAnswerer() {
  source_ = g_timeout_add(
      50,
      +[](gpointer data) -> gboolean {
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* item = toplevels; item; item = item->next) {
          if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
          gchar* text = nullptr;
          g_object_get(item->data, "text", &text, nullptr);
          *static_cast<std::string*>(data) =
              std::string(gtk_window_get_title(GTK_WINDOW(item->data))) + ": " + (text ? text : "");
          g_free(text);
          gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
        }
        g_list_free(toplevels);
        return G_SOURCE_CONTINUE;
      },
      &last_);
}

MessageBoxAnswerer::~MessageBoxAnswerer() { g_source_remove(source_); }

void RunLoopFor(int ms) {
  gint64 end = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
}

bool RunLoopUntil(const std::function<bool()>& done, int timeout_ms) {
  gint64 end = g_get_monotonic_time() + timeout_ms * 1000;
  while (!done() && g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return done();
}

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
  ASSERT_TRUE(RunLoopUntil([&] { return done; }, 15000));
}

}  // namespace kit_test
