/*
 * Relays the network-changed signal of GIO's default network monitor to a callback, only when the
 * network is reported available. The destructor disconnects the handler, so the monitor never
 * calls into a destroyed watch.
 */
#include "components/engine/network_watch.h"

#include <utility>

#include "base/log.h"

namespace components {

NetworkWatch::NetworkWatch(std::function<void()> on_change)
    : on_change_(std::move(on_change)), monitor_(g_network_monitor_get_default()) {
  if (monitor_) handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(OnNetworkChanged), this);
}

NetworkWatch::~NetworkWatch() {
  if (handler_) g_signal_handler_disconnect(monitor_, handler_);
}

void NetworkWatch::OnNetworkChanged(GNetworkMonitor*, gboolean available, NetworkWatch* self) {
  if (!available) return;
  base::LogInfo("the network changed");
  if (self->on_change_) self->on_change_();
}

}  // namespace components
