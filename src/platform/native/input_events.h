#pragma once

// What the native window tells the kit of the user's input, in the kit's own terms: no GDK type
// appears here, so the kit's event code reads the same whatever the desktop sends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/geometry.h"

namespace native {

using base::Point;
using base::Rect;

// What a point of the client area is to the window manager.
enum class HitTest {
  kClient,
  kCaption,  // pressing here drags the window
  kLeft,
  kTop,
  kRight,
  kBottom,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

enum class Cursor { kArrow, kHand, kIBeam };

// Modifier bits of input events.
inline constexpr unsigned kModShift = 1u << 0;
inline constexpr unsigned kModControl = 1u << 1;
inline constexpr unsigned kModAlt = 1u << 2;

// The keys the kit's controls act on. A key of the keypad is the key it stands for (Enter is Return,
// the keypad's arrows are the arrows), and the back tab the desktop sends for Shift+Tab is Tab with
// Shift, so a control names each key once. Letters are the keys of Ctrl shortcuts, whatever the case.
enum class Key {
  kUnknown,
  kTab,
  kReturn,
  kEscape,
  kSpace,
  kBackSpace,
  kDelete,
  kInsert,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kLeft,
  kUp,
  kRight,
  kDown,
  kPlus,
  kMinus,
  kF4,
  kF5,
  kF10,
  kF11,
  kMenu,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
};

struct MouseEvent {
  enum class Type { kMove, kLeave, kButtonDown, kButtonUp, kDoubleClick, kWheel };
  Type type = Type::kMove;
  Point point;     // client coordinates
  int button = 0;  // 1 left, 2 middle, 3 right
  unsigned modifiers = 0;
  int wheel_delta = 0;  // 120 per notch, positive away from the user
  std::uint32_t time = 0;
  bool from_touch_or_pen = false;
};

struct KeyEvent {
  enum class Type { kDown, kUp };
  Type type = Type::kDown;
  Key key = Key::kUnknown;
  unsigned modifiers = 0;
  std::string text;  // the character typed, UTF-8; empty for keys that type nothing
  // The input method used the key (what it typed comes as OnNativeTextInput): the key is reported,
  // not acted on.
  bool taken_by_input_method = false;
};

// Text from the desktop's input method: a finished composition (or a plain typed character), or
// the composition still being typed, which the text box shows at its caret until it is committed.
struct TextInputEvent {
  enum class Type { kCommit, kPreedit };
  Type type = Type::kCommit;
  std::string text;  // UTF-8, checked
  size_t cursor = 0;  // kPreedit: the composition's caret, a byte offset into `text`
};

// The text around the caret that the input method may read to choose its suggestions.
struct SurroundingText {
  std::string text;  // UTF-8
  size_t cursor = 0;  // the caret, a byte offset into `text`
};

}  // namespace native
