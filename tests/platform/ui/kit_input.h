#pragma once

// Input for the kit's windows as their native window reports it, for tests that drive a window
// without a display: mouse events at client points and keys in the kit's own terms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "native/input_events.h"
#include "ui/key.h"
#include "ui/window.h"

namespace kit_test {

struct MouseDetails {
  int button = 1;
  int wheel_delta = 0;
  unsigned modifiers = 0;
  std::uint32_t time = 0;
  bool from_touch_or_pen = false;
};

void Mouse(ui::Window& window, native::MouseEvent::Type type, ui::Point point, const MouseDetails& details = {});
// Moves the mouse to `point` and presses the left button there.
void Press(ui::Window& window, ui::Point point);
// Moves, presses and releases the left button at `point`.
void Click(ui::Window& window, ui::Point point);

// One key as the native window reports it: a key that types a character carries its text.
struct Keystroke {
  ui::Key key = ui::Key::kUnknown;
  unsigned modifiers = 0;
  std::string text = {};
};

// The key going down (what controls act on), without its release.
void KeyDown(ui::Window& window, const Keystroke& stroke);
// The key going down and up again.
void PressKey(ui::Window& window, const Keystroke& stroke);
// The keystrokes that type `ascii` one character at a time.
std::vector<Keystroke> Type(std::string_view ascii);

// Input on the test's X server, as a user gives it (xdotool). Each returns once the X server has the
// input; the window has it later, so the test waits for what the input does.
// Moves the mouse to `screen_point` and clicks the left button, with a pause between for the window
// manager to see the mouse arrive.
void ClickOnScreen(ui::Point screen_point);
// Presses and releases keys by their X names ("Down", "alt+Down", "KP_Enter").
void KeysOnScreen(const std::vector<std::string>& keys);

}  // namespace kit_test
