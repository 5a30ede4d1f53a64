#include "shell.h"

#include <gio/gio.h>

#include <string>

namespace native {

bool OpenWithDefaultHandler(std::string_view address) {
  if (address.empty()) return false;
  std::string uri(address);
  // GIO asks the desktop (the portal, or the xdg MIME associations) for the scheme's handler and
  // starts it detached; no display connection of ours is needed.
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return ok;
}

}  // namespace native
