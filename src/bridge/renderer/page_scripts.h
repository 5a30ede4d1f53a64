#pragma once

namespace bridge {

// The script that gives a frame its NimCefWebInstance. Evaluated in the page's own world before any
// page script; its value is a function that takes the two native functions and closes over them, so
// the page reaches them only through NimCefWebInstance. JSON.stringify is looked up at call time, so a
// page's own replacement is the one used.
extern const char kInstanceScript[];

// Watches focus in one frame from a world of its own, where the page can neither see nor disturb it.
// Its value takes a function to nudge on every focus change and returns a probe: -1 when the focus is
// not in this frame's document (or sits on a frame element, so it is in that frame's document), else
// 1 when the focused element takes typed text and 0 when it does not.
extern const char kFocusProbeScript[];

}  // namespace bridge
