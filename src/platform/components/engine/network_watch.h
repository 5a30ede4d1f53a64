#pragma once

#include <gio/gio.h>

#include <functional>

namespace components {

// Tells when the desktop's network comes up or changes (a cable plugged in, a Wi-Fi network joined,
// a VPN up): a page that could not load may load now. Calls back on the UI thread while it lives.
class NetworkWatch {
 public:
  explicit NetworkWatch(std::function<void()> on_change);
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

 private:
  static void OnNetworkChanged(GNetworkMonitor* monitor, gboolean available, NetworkWatch* self);

  std::function<void()> on_change_;
  GNetworkMonitor* monitor_;  // the process's own, never released
  gulong handler_ = 0;
};

}  // namespace components
