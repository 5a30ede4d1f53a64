#pragma once

#include <string>
#include <utility>

#include "base/framework_thread.h"

// The program's UI thread: the main thread, registered as the UI thread (registry identifier 0)
// for as long as its loop runs. Every window lives here.
class MainThread : public base::FrameworkThread {
 public:
  // `launch_settings_file` is the config.ini the start window is given the launch values of.
  explicit MainThread(std::string launch_settings_file)
      : base::FrameworkThread("MainThread"), launch_settings_file_(std::move(launch_settings_file)) {}

 protected:
  // Start hook: registers the thread, starts the UI kit and opens the first window. Should that
  // window not come up the loop ends at once: with nothing on screen nothing could end it later.
  void Init() override;
  // End hook: shuts the UI kit down and unregisters the thread.
  void Cleanup() override;

  // Creates, centres and shows the start window with the launch values of the settings file; false
  // when it could not be made.
  virtual bool OpenStartWindow();

 private:
  std::string launch_settings_file_;
};
