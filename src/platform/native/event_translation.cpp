/*
 * Converts GDK key, scroll and pointer events into the kit's Key, modifier, MouseEvent and
 * KeyEvent values. MouseEventFromGdk chooses the type and fills in coordinates, button, modifiers,
 * wheel step, time and whether the source is touch or pen. KeyEventFromGdk maps the key value and
 * adds the typed character unless the input method already took the key. The functions keep no
 * state, so events can be translated in any order.
 */
#include "event_translation.h"

#include <gdk/gdkkeysyms.h>

#include <cmath>

namespace native {
namespace {

// Touch screens and pens reach us as pointer events; controls may refuse them (`receivepointer`).
bool FromTouchOrPen(const GdkEvent& event) {
  // The source device is the hardware that produced the event; an event without one counts as
  // mouse input.
  GdkDevice* device = gdk_event_get_source_device(&event);
  if (!device) return false;
  switch (gdk_device_get_source(device)) {
    case GDK_SOURCE_TOUCHSCREEN:
    case GDK_SOURCE_PEN:
    case GDK_SOURCE_ERASER:
      return true;
    default:
      return false;
  }
}

// Every type not listed, motion included, becomes kMove.
MouseEvent::Type MouseEventType(GdkEventType type) {
  switch (type) {
    case GDK_BUTTON_PRESS:
      return MouseEvent::Type::kButtonDown;
    case GDK_2BUTTON_PRESS:
      return MouseEvent::Type::kDoubleClick;
    case GDK_BUTTON_RELEASE:
      return MouseEvent::Type::kButtonUp;
    case GDK_LEAVE_NOTIFY:
      return MouseEvent::Type::kLeave;
    case GDK_SCROLL:
      return MouseEvent::Type::kWheel;
    default:
      return MouseEvent::Type::kMove;
  }
}

}  // namespace

Key KeyFromGdk(guint keyval) {
  // Letters map by offset from kA, which relies on kA through kZ being declared in order: 'c' is
  // offset 2 and gives kC.
  auto letter = [](guint offset) { return static_cast<Key>(static_cast<guint>(Key::kA) + offset); };
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return letter(keyval - GDK_KEY_a);
  // Upper-case letters land on the same keys, so Ctrl+Shift+C and Ctrl+C both name kC.
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return letter(keyval - GDK_KEY_A);
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return Key::kTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return Key::kReturn;
    case GDK_KEY_Escape:
      return Key::kEscape;
    case GDK_KEY_space:
      return Key::kSpace;
    case GDK_KEY_BackSpace:
      return Key::kBackSpace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return Key::kDelete;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return Key::kInsert;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return Key::kHome;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return Key::kEnd;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return Key::kPageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return Key::kPageDown;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return Key::kLeft;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return Key::kUp;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return Key::kRight;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return Key::kDown;
    case GDK_KEY_plus:
    case GDK_KEY_KP_Add:
      return Key::kPlus;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      return Key::kMinus;
    case GDK_KEY_F4:
      return Key::kF4;
    case GDK_KEY_F5:
      return Key::kF5;
    case GDK_KEY_F10:
      return Key::kF10;
    case GDK_KEY_F11:
      return Key::kF11;
    case GDK_KEY_Menu:
      return Key::kMenu;
    default:
      return Key::kUnknown;
  }
}

// Only Shift, Control and Alt (GDK's Mod1) are carried over; any other bits of the state are
// dropped.
unsigned ModifiersFromGdk(guint state) {
  unsigned modifiers = 0;
  if (state & GDK_SHIFT_MASK) modifiers |= kModShift;
  if (state & GDK_CONTROL_MASK) modifiers |= kModControl;
  if (state & GDK_MOD1_MASK) modifiers |= kModAlt;
  return modifiers;
}

std::optional<int> WheelDelta(const GdkEventScroll& event) {
  switch (event.direction) {
    case GDK_SCROLL_UP:
      return 120;
    case GDK_SCROLL_DOWN:
      return -120;
    case GDK_SCROLL_SMOOTH:
      // Smooth deltas are scaled to notch units and negated, since GDK's delta_y grows downward:
      // -1.0 gives 120 and 0.4 gives -48. A delta of 0.004 rounds to 0, which OnScroll swallows.
      return static_cast<int>(std::lround(-event.delta_y * 120));
    default:
      return std::nullopt;
  }
}

MouseEvent MouseEventFromGdk(const GdkEvent& event) {
  MouseEvent mouse;
  mouse.type = MouseEventType(gdk_event_get_event_type(&event));
  double x = 0;
  double y = 0;
  gdk_event_get_coords(&event, &x, &y);
  // Floor rather than truncation keeps fractional negative coordinates on the right pixel: -0.5
  // becomes -1, not 0.
  mouse.point = Point{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  guint button = 0;
  // Events that carry no button, such as motion, leave button at 0.
  if (gdk_event_get_button(&event, &button)) mouse.button = static_cast<int>(button);
  // The kit's leave handlers have never been told the keys held while the mouse went.
  GdkModifierType state{};
  if (mouse.type != MouseEvent::Type::kLeave && gdk_event_get_state(&event, &state)) {
    mouse.modifiers = ModifiersFromGdk(state);
  }
  // A sideways scroll has no delta and gets 0 here.
  if (mouse.type == MouseEvent::Type::kWheel) mouse.wheel_delta = WheelDelta(event.scroll).value_or(0);
  mouse.time = gdk_event_get_time(&event);
  mouse.from_touch_or_pen = FromTouchOrPen(event);
  return mouse;
}

KeyEvent KeyEventFromGdk(const GdkEventKey& event, bool taken_by_input_method) {
  KeyEvent key;
  // Any type other than a press is taken as a release.
  key.type = event.type == GDK_KEY_PRESS ? KeyEvent::Type::kDown : KeyEvent::Type::kUp;
  key.key = KeyFromGdk(event.keyval);
  key.modifiers = ModifiersFromGdk(event.state);
  // The desktop sends the back tab for Shift+Tab, also when the layout has it on a key of its own.
  if (event.keyval == GDK_KEY_ISO_Left_Tab) key.modifiers |= kModShift;
  key.taken_by_input_method = taken_by_input_method;
  if (taken_by_input_method) return key;
  gunichar ch = gdk_keyval_to_unicode(event.keyval);
  // Characters below space and DEL type nothing, and neither does any key while Control is held,
  // so Ctrl+C gives kC with empty text; a key value with no character maps to 0 and fails the same
  // test.
  if (ch >= 0x20 && ch != 0x7F && !(event.state & GDK_CONTROL_MASK)) {
    // Eight zeroed bytes hold the at most six bytes g_unichar_to_utf8 writes.
    char utf8[8] = {};
    key.text.assign(utf8, static_cast<size_t>(g_unichar_to_utf8(ch, utf8)));
  }
  return key;
}

base::Rect RectFromGdk(const GdkRectangle& rect) { return base::Rect::FromXYWH(rect.x, rect.y, rect.width, rect.height); }

}  // namespace native
