#pragma once

#include <string>

namespace components {

// Renderer decisions that must be taken before the engine starts its first web process. Returns a
// line for the engine log saying what was decided and why.
std::string ApplyEngineWorkarounds();

}  // namespace components
