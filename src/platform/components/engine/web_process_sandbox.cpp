#include "components/engine/web_process_sandbox.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace components {
namespace {

// WebKitGTK starts these by these paths, never through PATH.
constexpr char kBubblewrap[] = "/usr/bin/bwrap";
constexpr char kDBusProxy[] = "/usr/bin/xdg-dbus-proxy";

// Why the engine's sandbox cannot start here, or nothing when it can. WebKit finds out only when its
// first web process fails to start, and then aborts the whole client ("readPIDFromPeer: Unexpected
// short read"), so bubblewrap is asked once, before, to make the namespaces WebKit asks it for.
std::optional<std::string> WhyTheSandboxCannotStart() {
  if (std::getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS")) {
    return "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set in the environment";
  }
  for (const char* tool : {kBubblewrap, kDBusProxy}) {
    if (access(tool, X_OK) != 0) return std::string(tool) + " is missing";
  }
  const char* argv[] = {kBubblewrap,     "--ro-bind",     "/",           "/",          "--unshare-pid",
                        "--unshare-ipc", "--unshare-net", "--unshare-uts", "--die-with-parent", "/bin/true",
                        nullptr};
  gchar* err = nullptr;
  gint status = -1;
  GError* error = nullptr;
  bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                          nullptr, &err, &status, &error);
  std::string why;
  if (!ran) {
    why = std::string(kBubblewrap) + " does not start: " + (error ? error->message : "");
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = std::string(kBubblewrap) + " cannot make the namespaces the sandbox needs: " + (err ? g_strstrip(err) : "");
  }
  g_free(err);
  if (error) g_error_free(error);
  if (why.empty()) return std::nullopt;
  return why;
}

}  // namespace

std::string ConfineWebProcesses(WebKitWebContext* context, const std::string& module_folder) {
  if (auto why = WhyTheSandboxCannotStart()) {
    return "web processes run without the sandbox: " + *why;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // WebKitGTK 2.50 binds the extensions folder read-only by itself (a web process still loads the
  // module without this); named here too, so the module keeps loading whatever a later version
  // binds on its own, and read-only whoever binds it first.
  webkit_web_context_add_path_to_sandbox(context, module_folder.c_str(), TRUE);
  return "web processes run in the sandbox; they see " + module_folder + ", read-only";
}

}  // namespace components
