#pragma once

// The borders of an undecorated window that the kit's hit test names: the cursor shown over each and
// the edge the window manager drags from it.

#include <gdk/gdk.h>

#include <optional>

#include "input_events.h"

namespace native {

// The cursor's name over a resize border, nullptr for any other part of the window.
const char* ResizeCursorName(HitTest hit);
// The window's edge a press on a resize border drags, nothing for any other part.
std::optional<GdkWindowEdge> ResizeEdge(HitTest hit);

}  // namespace native
