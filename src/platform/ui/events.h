#pragma once

#include <cstdint>
#include <functional>

#include "ui_types.h"

namespace ui {

class Control;

// Events a control raises. The first group carries the names skins use in `Event` elements; the
// click event is the program's own (skins have no name for it).
enum EventType {
  kEventNone,
  kEventAll,
  kEventKeyDown,
  kEventKeyUp,
  kEventChar,
  kEventSysKey,
  kEventSetFocus,
  kEventKillFocus,
  kEventSetCursor,
  kEventMouseMove,
  kEventMouseEnter,
  kEventMouseLeave,
  kEventMouseHover,
  kEventButtonDown,
  kEventButtonUp,
  kEventRButtonDown,
  kEventDoubleClick,
  kEventSelect,
  kEventUnselect,
  kEventMenu,
  kEventScrollWheel,
  kEventScrollChange,
  kEventValueChange,
  kEventReturn,
  kEventTab,
  kEventWindowClose,
  // A button (or anything of the Button family) was pressed and released with the mouse over it.
  kEventClick,
  kEventTextChange,
  kEventVisibleChange,
};

struct EventArgs {
  EventType type = kEventNone;
  Control* sender = nullptr;  // the control the event happened on
  Point mouse;                // window client coordinates, for mouse events
  int button = 0;             // 1 left, 2 middle, 3 right
  unsigned modifiers = 0;     // native::kModShift, kModControl, kModAlt
  unsigned key = 0;           // GDK key value, for key events
  std::uint32_t character = 0;  // Unicode code point, for kEventChar
  int wheel_delta = 0;        // 120 per notch, positive away from the user
  WParam wparam = 0;
  LParam lparam = 0;
  std::uint32_t timestamp = 0;
};

// Answers true to let the event go on to the next handler and up to the containers; false stops it.
using EventHandler = std::function<bool(const EventArgs&)>;

}  // namespace ui
