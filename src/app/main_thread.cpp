#include "main_thread.h"

#include <memory>

#include "app/launch_settings_reader.h"
#include "base/message_loop.h"
#include "base/program_folder.h"
#include "base/thread_registry.h"
#include "forms/basic_form.h"
#include "ui/global_manager.h"
#include "ui/window_ref.h"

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
  // WS_CAPTION, WS_SYSMENU, WS_THICKFRAME and WS_MINIMIZEBOX: a launcher is never maximised. Layered,
  // for the soft shadow around it.
  constexpr native::WindowStyle kStartStyle = 0x00CE0000;
  ui::WindowRef<BasicForm> start =
      ui::CreateWindow(std::make_unique<BasicForm>(ReadLaunchSettings(launch_settings_file_)), ui::WindowHandle(),
                       BasicForm::kClassName, kStartStyle, 0, true);
  if (!start) return false;
  start->CenterWindow();
  start->ShowWindow(true, true);
  return true;
}
