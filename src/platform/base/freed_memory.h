#pragma once

#include <malloc.h>

namespace base {

// Hands back to the system the pages malloc still holds for memory the program has freed. Worth it
// once after a burst of short-lived allocations (reading skins, decoding images, building windows),
// never on a regular path: it walks every arena.
inline void ReleaseFreedMemory() { malloc_trim(0); }

}  // namespace base
