#pragma once

// GDK's input events and rectangles in the kit's terms. Every event the canvas receives is read here,
// so a new field of MouseEvent is filled in one place for every kind of mouse event.

#include <gdk/gdk.h>

#include <optional>

#include "base/geometry.h"
#include "input_events.h"

namespace native {

// The kit's modifier bits (kMod*) of a GDK state.
unsigned ModifiersFromGdk(guint state);

// The kit's key of a GDK key value; Key::kUnknown for a key no control acts on.
Key KeyFromGdk(guint keyval);

// The wheel's turn in the kit's units (120 a notch, positive away from the user); nothing for
// directions the kit has no use for (sideways).
std::optional<int> WheelDelta(const GdkEventScroll& event);

// A button press (single or double), a release, a motion, a leave or a scroll.
MouseEvent MouseEventFromGdk(const GdkEvent& event);

// A key press or release. A key the input method used types nothing of its own: what it typed comes
// as text input.
KeyEvent KeyEventFromGdk(const GdkEventKey& event, bool taken_by_input_method);

base::Rect RectFromGdk(const GdkRectangle& rect);

}  // namespace native
