#include "main_thread.h"

#include "base/message_loop.h"
#include "base/program_folder.h"
#include "base/thread_registry.h"
#include "ui/global_manager.h"

void MainThread::Init() {
  base::RegisterThread(base::kThreadUI);
  // Windows that need controls of their own bring their own factory.
  ui::GlobalManager::Startup(base::ProgramFolder() + "resources/", ui::GlobalManager::ControlFactory(),
                             "themes/default", "lang/zh_CN");
  if (!OpenStartWindow()) base::PostQuitMessage(0);
}

void MainThread::Cleanup() {
  ui::GlobalManager::Shutdown();
  base::UnregisterThread();
}

bool MainThread::OpenStartWindow() {
  // ---- start window: the windows' engineer puts BasicForm's creation here ----
  // Create BasicForm (no owner, text "Game_start", style 0x00CE0000, layered, empty rectangle),
  // centre it and show it with focus; answer whether its native window came up.
  return false;
  // ---- end of start window ----
}
