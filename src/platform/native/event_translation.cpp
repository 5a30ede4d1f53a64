#include "event_translation.h"

#include <cmath>

namespace native {
namespace {

// Touch screens and pens reach us as pointer events; controls may refuse them (`receivepointer`).
bool FromTouchOrPen(const GdkEvent& event) {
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
  mouse.point = Point{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  guint button = 0;
  if (gdk_event_get_button(&event, &button)) mouse.button = static_cast<int>(button);
  // The kit's leave handlers have never been told the keys held while the mouse went.
  GdkModifierType state{};
  if (mouse.type != MouseEvent::Type::kLeave && gdk_event_get_state(&event, &state)) {
    mouse.modifiers = ModifiersFromGdk(state);
  }
  if (mouse.type == MouseEvent::Type::kWheel) mouse.wheel_delta = WheelDelta(event.scroll).value_or(0);
  mouse.time = gdk_event_get_time(&event);
  mouse.from_touch_or_pen = FromTouchOrPen(event);
  return mouse;
}

KeyEvent KeyEventFromGdk(const GdkEventKey& event, bool taken_by_input_method) {
  KeyEvent key;
  key.type = event.type == GDK_KEY_PRESS ? KeyEvent::Type::kDown : KeyEvent::Type::kUp;
  key.keyval = event.keyval;
  key.modifiers = ModifiersFromGdk(event.state);
  key.taken_by_input_method = taken_by_input_method;
  if (taken_by_input_method) return key;
  gunichar ch = gdk_keyval_to_unicode(event.keyval);
  if (ch >= 0x20 && ch != 0x7F && !(event.state & GDK_CONTROL_MASK)) {
    char utf8[8] = {};
    key.text.assign(utf8, static_cast<size_t>(g_unichar_to_utf8(ch, utf8)));
  }
  return key;
}

base::Rect RectFromGdk(const GdkRectangle& rect) { return base::Rect::FromXYWH(rect.x, rect.y, rect.width, rect.height); }

}  // namespace native
