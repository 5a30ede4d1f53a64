#pragma once

#include <string>

namespace components {

// Renderer decisions that must be taken before the engine starts its first web process. Returns a
// line for the engine log saying what was decided and why.
std::string ApplyEngineWorkarounds();

// Removes what sandboxed web processes could have written inside `storage_folder` (the website
// data's base folder, made private and free of links) in earlier runs. Returns a line for the engine
// log.
std::string ClearWhatWebProcessesMayWriteIn(const std::string& storage_folder);

}  // namespace components
