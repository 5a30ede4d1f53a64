// The client reduced to one browser: the process entry's engine steps, the UI thread's loop and one
// browser control in a kit window, loading the address it is given. Ends on SIGTERM, as a closed window would end
// the client, or after the first load end when asked. Two runs on one data folder make a restart of
// the client; the start-up benchmark measures it against the engine's own browser.
//   single_browser_client URL [--data-folder=DIR] [--quit-after-load]
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <memory>

#include <string>

#include "base/message_loop.h"
#include "base/program_folder.h"
#include "base/thread_registry.h"
#include "components/engine/cef_manager.h"
#include "components/engine/cef_native_control.h"
#include "ui/box.h"
#include "ui/window.h"

namespace {

class BrowserWindow : public ui::Window {
 public:
  explicit BrowserWindow(components::CefNativeControl* control) : control_(control) {}

 protected:
  bool BuildContent() override {
    SetInitSize(ui::Size{1024, 768});
    auto root = std::make_unique<ui::Box>();
    root->Add(std::unique_ptr<ui::Control>(control_));
    AttachRoot(std::move(root));
    return true;
  }

 private:
  components::CefNativeControl* control_;
};

}  // namespace

int main(int argc, char* argv[]) {
  components::CefManager* engine = components::CefManager::GetInstance();
  if (!engine->PrepareEngineEnvironment()) return 0;
  if (!gtk_init_check(&argc, &argv) || argc < 2) return 2;
  std::string data_folder = base::ProgramFolder() + "cef_temp/";
  bool quit_after_load = false;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    if (option.rfind("--data-folder=", 0) == 0) data_folder = option.substr(14);
    if (option == "--quit-after-load") quit_after_load = true;
  }
  components::EngineSettings settings;
  if (!engine->StartEngine(data_folder, settings)) return 3;

  base::MessageLoop loop(base::MessageLoopKind::kUI);
  base::RegisterThread(base::kThreadUI);
  g_unix_signal_add(SIGTERM, [](gpointer) -> gboolean {
    base::PostQuitMessage(0);
    return G_SOURCE_REMOVE;
  }, nullptr);
  auto* control = new components::CefNativeControl();  // the window's control tree owns it
  control->LoadAddress(argv[1]);
  if (quit_after_load) control->AttachLoadEnd([](int) { base::PostQuitMessage(0); });
  auto* window = new BrowserWindow(control);  // owned by its native window
  if (!window->Create(ui::WindowHandle(), "browser", ui::WS_OVERLAPPEDWINDOW, 0)) return 4;
  window->ShowWindow(true, true);
  loop.Run();
  engine->StopEngine();
  base::UnregisterThread();
  return 0;
}
