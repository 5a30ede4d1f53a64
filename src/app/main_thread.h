#pragma once

#include "base/framework_thread.h"

// The program's UI thread: the main thread, registered as the UI thread (registry identifier 0)
// for as long as its loop runs. Every window lives here.
class MainThread : public base::FrameworkThread {
 public:
  MainThread() : base::FrameworkThread("MainThread") {}

 protected:
  // Start hook: registers the thread, starts the UI kit and opens the first window. Should that
  // window not come up the loop ends at once: with nothing on screen nothing could end it later.
  void Init() override;
  // End hook: shuts the UI kit down and unregisters the thread.
  void Cleanup() override;

  // Creates, centres and shows the start window with the launch values beside the program; false when
  // it could not be made.
  virtual bool OpenStartWindow();
};
