#pragma once

// The keys and modifiers of key events, named in `ui` as the controls read them. The native layer
// makes them from the desktop's key values, so no control knows what the desktop calls a key.

#include "native/input_events.h"

namespace ui {

using native::Key;

using native::kModAlt;
using native::kModControl;
using native::kModShift;

}  // namespace ui
