#include "main_thread.h"

#include "base/message_loop.h"
#include "base/thread_registry.h"

void MainThread::Init() {
  base::RegisterThread(base::kThreadUI);
  if (!OpenStartWindow()) base::PostQuitMessage(0);
}

void MainThread::Cleanup() { base::UnregisterThread(); }

bool MainThread::OpenStartWindow() {
  // ---- start window: the windows' engineer puts BasicForm's creation here ----
  // Create BasicForm (no owner, text "Game_start", style 0x00CE0000, layered, empty rectangle),
  // centre it and show it with focus; answer whether its native window came up.
  return false;
  // ---- end of start window ----
}
