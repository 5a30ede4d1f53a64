#pragma once

#include <cstdint>
#include <functional>

#include "key.h"
#include "ui_types.h"

namespace ui {

class Control;

struct EventArgs {
  EventType type = EventType::kNone;
  Control* sender = nullptr;  // the control the event happened on
  Point mouse;                // window client coordinates, for mouse events
  int button = 0;             // 1 left, 2 middle, 3 right
  unsigned modifiers = 0;     // kModShift, kModControl, kModAlt
  Key key = Key::kUnknown;    // for key events
  std::uint32_t character = 0;  // Unicode code point, for EventType::kChar
  // The desktop's input method took the key, or typed the character: the event only reports it,
  // the editor has already had what the input method made of it.
  bool from_input_method = false;
  int wheel_delta = 0;        // 120 per notch, positive away from the user
  std::uint32_t timestamp = 0;
};

// Answers true to let the event go on to the next handler and up to the containers; false stops it.
using EventHandler = std::function<bool(const EventArgs&)>;

}  // namespace ui
