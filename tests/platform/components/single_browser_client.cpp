// The client reduced to one browser: the process entry's engine steps, the UI thread's loop and one
// browser in a window, loading the address it is given. Ends on SIGTERM, as a closed window would end
// the client, or after the first load end when asked. Two runs on one data folder make a restart of
// the client; the start-up benchmark measures it against the engine's own browser.
//   single_browser_client URL [--data-folder=DIR] [--quit-after-load]
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <string>

#include "base/message_loop.h"
#include "base/program_folder.h"
#include "base/thread_registry.h"
#include "components/browser_handler.h"
#include "components/cef_manager.h"

namespace {
struct Delegate : components::BrowserHandler::HandlerDelegate {
  bool quit_after_load = false;
  void OnLoadEnd(int) override {
    if (quit_after_load) base::PostQuitMessage(0);
  }
};
}  // namespace

int main(int argc, char* argv[]) {
  components::CefManager* engine = components::CefManager::GetInstance();
  engine->PrepareEngineEnvironment();
  if (!gtk_init_check(&argc, &argv) || argc < 2) return 2;
  std::string data_folder = base::ProgramFolder() + "cef_temp/";
  Delegate delegate;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    if (option.rfind("--data-folder=", 0) == 0) data_folder = option.substr(14);
    if (option == "--quit-after-load") delegate.quit_after_load = true;
  }
  components::EngineSettings settings;
  if (!engine->StartEngine(data_folder, settings)) return 3;

  base::MessageLoop loop(base::MessageLoopKind::kUI);
  base::RegisterThread(base::kThreadUI);
  g_unix_signal_add(SIGTERM, [](gpointer) -> gboolean {
    base::PostQuitMessage(0);
    return G_SOURCE_REMOVE;
  }, nullptr);
  {
    components::BrowserHandler browser(&delegate);
    browser.LoadAddress(argv[1]);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    gtk_container_add(GTK_CONTAINER(window), browser.CreateBrowser());
    gtk_widget_show_all(window);
    loop.Run();
    gtk_widget_destroy(window);
  }
  engine->StopEngine();
  base::UnregisterThread();
  return 0;
}
