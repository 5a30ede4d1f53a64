#pragma once

#include <cstddef>
#include <optional>

namespace base {

// Raises this process's soft limit on open descriptors to its hard limit, and answers the soft limit
// now in force (nullopt when it cannot be read). The engine keeps a socket or two per web process and
// per page, and many desktops start programs with a soft limit of 1024 under a far higher hard one;
// reaching the soft limit makes the engine abort when it next starts a web process.
std::optional<size_t> RaiseDescriptorLimit();

// Whether the process can still open `needed` descriptors under its soft limit. False too when that
// cannot be told, which is what a process with none left sees: counting its open descriptors takes one.
bool HasDescriptorsToSpare(size_t needed);

}  // namespace base
