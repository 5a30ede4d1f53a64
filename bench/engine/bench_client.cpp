// The client reduced to what the start-up measurement needs: the process entry's engine steps, the
// UI thread's loop and one browser control in a window, loading the address it is given. Ends on
// SIGTERM like a closed window would end it.
//   bench_engine_client URL
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <string>

#include "base/message_loop.h"
#include "base/program_folder.h"
#include "base/thread_registry.h"
#include "components/browser_handler.h"
#include "components/cef_manager.h"

int main(int argc, char* argv[]) {
  components::CefManager* engine = components::CefManager::GetInstance();
  engine->PrepareEngineEnvironment();
  if (!gtk_init_check(&argc, &argv) || argc != 2) return 0;
  components::EngineSettings settings;
  if (!engine->StartEngine(base::ProgramFolder() + "cef_temp/", settings)) return 0;

  base::MessageLoop loop(base::MessageLoopKind::kUI);
  base::RegisterThread(base::kThreadUI);
  g_unix_signal_add(SIGTERM, [](gpointer) -> gboolean {
    base::PostQuitMessage(0);
    return G_SOURCE_REMOVE;
  }, nullptr);
  {
    components::BrowserHandler::HandlerDelegate delegate;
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
