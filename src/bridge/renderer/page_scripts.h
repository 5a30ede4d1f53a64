#pragma once

namespace bridge {

// The script that gives a frame its NimCefWebInstance. Evaluated in the page's own world before any
// page script; its value is a function that takes the two native functions and closes over them, so
// the page reaches them only through NimCefWebInstance. JSON.stringify is looked up at call time, so a
// page's own replacement is the one used.
//
// That function returns the frame's deliverer, (callback, hasError, text), which runs a waiting
// callback with the text parsed by the page's JSON.parse as it is at that moment, or with the text
// itself should the page's parser reject it or be gone. Doing this in script costs one call into the
// engine per answer instead of one per property and function touched.
extern const char kInstanceScript[];

// Watches focus in one frame from a world of its own, where the page can neither see nor disturb it.
// Its value takes a function to nudge on every focus change and returns a probe: -1 when the focus is
// not in this frame's document (or sits on a frame element, so it is in that frame's document), else
// 1 when the focused element takes typed text and 0 when it does not.
extern const char kFocusProbeScript[];

}  // namespace bridge
