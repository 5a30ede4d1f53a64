#pragma once

// The launcher's side of startup notification: the messages programs broadcast on the root window of
// the display, put together from their 20-byte pieces.

#include <chrono>
#include <memory>
#include <string>

namespace e2e {

class StartupNotifications {
 public:
  // Listens from now on.
  StartupNotifications();
  ~StartupNotifications();
  StartupNotifications(const StartupNotifications&) = delete;
  StartupNotifications& operator=(const StartupNotifications&) = delete;

  // True once a program has said that the start with `id` is over.
  bool WaitForRemoval(const std::string& id, std::chrono::milliseconds timeout);

 private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace e2e
