#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace components {

// Puts the web processes of `context` in the engine's sandbox (bubblewrap and a D-Bus proxy): a page
// that takes over its web process then sees none of the player's files and can write none, and the
// one folder of the client's it sees is `module_folder`, read-only, from which it loads the page
// bridge. Must run before the context starts its first web process. Where the sandbox cannot start on
// this machine the web processes run without it, as they would with no sandbox at all. Returns a line
// for the engine log that says which, and why.
std::string ConfineWebProcesses(WebKitWebContext* context, const std::string& module_folder);

}  // namespace components
