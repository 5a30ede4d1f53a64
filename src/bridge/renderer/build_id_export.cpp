#include <gmodule.h>

#include "bridge/build_id.h"

// Read by the client before it lets the engine load this module into pages.
extern "C" G_MODULE_EXPORT const char vorl_bridge_build_id[] = VORL_BRIDGE_BUILD_ID;
