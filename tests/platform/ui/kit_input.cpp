/*
 * Turns the tests' calls into native mouse and key events handed straight to a window's
 * OnNativeMouse and OnNativeKey, as its native window would report them, and sends real input to
 * the X server through xdotool. Press and Click send a move first, so the window already tracks
 * the pointer over the target before the button goes down. PressKey adds the key-up after KeyDown.
 */
#include "kit_input.h"

#include "kit_test_support.h"

namespace kit_test {

using native::KeyEvent;
using native::MouseEvent;

void Mouse(ui::Window& window, MouseEvent::Type type, ui::Point point, const MouseDetails& details) {
  MouseEvent event;
  event.type = type;
  event.point = point;
  event.button = details.button;
  event.wheel_delta = details.wheel_delta;
  event.modifiers = details.modifiers;
  event.time = details.time;
  event.from_touch_or_pen = details.from_touch_or_pen;
  // Every field of MouseDetails is copied, so the defaults give a left-button event with no wheel
  // delta, modifiers or time.
  window.OnNativeMouse(event);
}

void Press(ui::Window& window, ui::Point point) {
  Mouse(window, MouseEvent::Type::kMove, point);
  Mouse(window, MouseEvent::Type::kButtonDown, point);
}

void Click(ui::Window& window, ui::Point point) {
  Press(window, point);
  Mouse(window, MouseEvent::Type::kButtonUp, point);
}

void KeyDown(ui::Window& window, const Keystroke& stroke) {
  KeyEvent event;
  event.key = stroke.key;
  event.modifiers = stroke.modifiers;
  event.text = stroke.text;
  window.OnNativeKey(event);
}

void PressKey(ui::Window& window, const Keystroke& stroke) {
  KeyDown(window, stroke);
  // The release carries the key and modifiers but no text.
  KeyEvent release;
  release.type = KeyEvent::Type::kUp;
  release.key = stroke.key;
  release.modifiers = stroke.modifiers;
  window.OnNativeKey(release);
}

std::vector<Keystroke> Type(std::string_view ascii) {
  std::vector<Keystroke> strokes;
  for (char c : ascii) {
    ui::Key key = ui::Key::kUnknown;
    // Letters map by their offset from kA, so 'c' and 'C' both give kA + 2, and the case survives
    // only in the text. Any other character except space stays kUnknown and keeps its text.
    if (c >= 'a' && c <= 'z') key = static_cast<ui::Key>(static_cast<int>(ui::Key::kA) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') key = static_cast<ui::Key>(static_cast<int>(ui::Key::kA) + (c - 'A'));
    if (c == ' ') key = ui::Key::kSpace;
    strokes.push_back({key, 0, std::string(1, c)});
  }
  return strokes;
}

void ClickOnScreen(ui::Point screen_point) {
  // The 0.2 second sleep between the move and the click lets the window manager see the pointer
  // arrive.
  XdoTool({"mousemove", std::to_string(screen_point.x), std::to_string(screen_point.y), "sleep", "0.2", "click", "1"});
}

void KeysOnScreen(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"key"};
  args.insert(args.end(), keys.begin(), keys.end());
  XdoTool(args);
}

}  // namespace kit_test
