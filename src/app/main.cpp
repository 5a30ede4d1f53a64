#include <glib.h>

#include <string>

#include "app/single_client.h"
#include "app/window_icon.h"
#include "base/descriptor_limit.h"
#include "base/log.h"
#include "base/message_loop.h"
#include "base/program_folder.h"
#include "base/quit_signals.h"
#include "base/run_folders.h"
#include "build_config.h"
#include "components/engine/cef_manager.h"
#include "main_thread.h"
#include "native/desktop_identity.h"
#include "native/display.h"
#include "native/native_window.h"

namespace {
constexpr const char* kNoXDisplay =
    "The game cannot start: it needs an X display, and none could be opened.\n\n"
    "On a Wayland desktop it runs through XWayland, which is off or missing here: Wayland lets no "
    "program place its own windows, and the login window must stand over the start window. Turn on "
    "XWayland (install the xwayland package), or sign in to an X session, and start the game again.";
}  // namespace

// Every way out of the process answers 0: the launcher that started it reads nothing from the code.
int main(int argc, char* argv[]) {
  // Before the engine or the display opens anything: the engine aborts when it runs out.
  base::RaiseDescriptorLimit();
  // Before anything can open the display, the message box of the engine check included.
  native::RequireDisplayBackend();
  components::CefManager* engine = components::CefManager::GetInstance();
  if (!engine->PrepareEngineEnvironment()) return 0;

  if (!native::OpenDisplay(argc, argv)) {
    // A player who started the client from a desktop sees no terminal: where any display opens, they
    // are told why nothing else comes.
    base::LogError("cannot open the display: no X display (on a Wayland desktop: no XWayland)");
    native::ShowMessageOnAnyDisplay(kNoXDisplay, build_config::kProductName);
    return 0;
  }

  native::SetApplicationId(build_config::kAppId);

  // A program folder installed for everyone keeps the player's data in the player's own folders.
  const base::RunFolders folders = base::RunFoldersOfThisProcess(build_config::kProductName);
  // Keyed by the folder's path even when the folder cannot be used and the engine keeps its data in
  // memory: a second start would still log in with the same launch values and take the same log.
  SingleClient single_client(folders.engine_data, std::string(g_get_user_runtime_dir()) + "/" + build_config::kAppId);
  SingleClient::Claim claim = single_client.ClaimDataFolder();
  // A holder that cannot be reached may have ended just now, letting the folder go.
  if (claim == SingleClient::Claim::kTaken && !single_client.AskHolderToRaise()) {
    claim = single_client.ClaimDataFolder();
    if (claim == SingleClient::Claim::kTaken) {
      base::LogError("another client uses " + folders.engine_data + " and does not answer; this start ends");
    }
  }
  if (claim == SingleClient::Claim::kTaken) {
    // No window of ours will tell the launcher that the start is over.
    native::CompleteStartup();
    return 0;
  }

  // From here the end of the desktop session, or Ctrl+C in a terminal, ends the client as its windows
  // would, also when it comes while the engine starts or the start window is built.
  base::InstallQuitSignals();

  components::EngineSettings settings;
  if (!engine->StartEngine(folders.engine_data, settings)) return 0;
  // The log has its file from here.
  if (!single_client.problem().empty()) base::LogWarning(single_client.problem());
  single_client.ServeRaiseRequests([] { native::NativeWindow::BringProgramForward(); });
  UseProductIcon(base::ProgramFolder() + "resources/icon.png", build_config::kAppId);

  {
    MainThread thread(folders.launch_settings);
    thread.RunOnCurrentThreadWithLoop(base::MessageLoopKind::kUI);
    engine->StopEngine();
  }
  return 0;
}
