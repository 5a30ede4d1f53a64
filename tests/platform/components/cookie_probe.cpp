// One run of a client: starts the engine with its data in the given folder, loads one address in a
// browser, and ends after that load. Two runs make a restart of the client.
//   engine_cookie_probe URL DATA_FOLDER
#include <gtk/gtk.h>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "components/browser_handler.h"
#include "components/cef_manager.h"

namespace {
struct QuitOnLoadEnd : components::BrowserHandler::HandlerDelegate {
  void OnLoadEnd(int) override { base::PostQuitMessage(0); }
};
}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3 || !gtk_init_check(&argc, &argv)) return 2;
  auto* engine = components::CefManager::GetInstance();
  engine->PrepareEngineEnvironment();
  components::EngineSettings settings;
  if (!engine->StartEngine(argv[2], settings)) return 3;
  base::MessageLoop loop(base::MessageLoopKind::kUI);
  base::RegisterThread(base::kThreadUI);
  QuitOnLoadEnd delegate;
  {
    components::BrowserHandler handler(&delegate);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    handler.LoadAddress(argv[1]);
    gtk_container_add(GTK_CONTAINER(window), handler.CreateBrowser());
    gtk_widget_show_all(window);
    loop.Run();
    gtk_widget_destroy(window);
  }
  engine->StopEngine();
  base::UnregisterThread();
  return 0;
}
