#pragma once

// The words skin and kit share about controls: their states, their events, their lengths, their
// alignment and the text style bits. Defined here once; the kit uses them as they are.

#include <cstdint>

namespace skin {

// The first four have state names in skins ("normal", "hot", "pushed", "disabled"); the index is also
// that of a state's slot in per-state colours and images.
enum class ControlState { kNormal, kHot, kPushed, kDisabled };
inline constexpr int kStateCount = 4;

// Events a control raises. Up to kWindowClose they are what `Event` and `BubbledEvent` elements can
// name ("all", "keydown", ... "windowclose"); kNone is what an unknown name selects, and a reaction
// attached to it never fires. The rest are the program's own, without a name in skins.
enum class EventType {
  kNone,
  kAll,
  kKeyDown,
  kKeyUp,
  kChar,
  kSysKey,
  kSetFocus,
  kKillFocus,
  kSetCursor,
  kMouseMove,
  kMouseEnter,
  kMouseLeave,
  kMouseHover,
  kButtonDown,
  kButtonUp,
  kRButtonDown,
  kDoubleClick,
  kSelect,
  kUnselect,
  kMenu,
  kScrollWheel,
  kScrollChange,
  kValueChange,
  kReturn,
  kTab,
  kWindowClose,
  // A button (or anything of the Button family) was pressed and released with the mouse over it.
  kClick,
  kTextChange,
  kVisibleChange,
};

// A width or height that is not a number of pixels: the control takes the space its container gives
// it (stretch) or the size of its content (auto).
inline constexpr int kLengthStretch = -1;
inline constexpr int kLengthAuto = -2;

// Where a control sits in the space its container gives it (`halign`, `valign`), and where an
// editor's text sits in the editor.
enum class HorizontalAlign { kLeft, kCenter, kRight };
enum class VerticalAlign { kTop, kCenter, kBottom };

// Text style bits of labels (and the default styles in the element table).
namespace text_style {
inline constexpr uint32_t kLeft = 0;
inline constexpr uint32_t kTop = 0;
inline constexpr uint32_t kCenter = 1u << 0;
inline constexpr uint32_t kRight = 1u << 1;
inline constexpr uint32_t kVCenter = 1u << 2;
inline constexpr uint32_t kBottom = 1u << 3;
inline constexpr uint32_t kSingleLine = 1u << 4;
inline constexpr uint32_t kEndEllipsis = 1u << 5;
}  // namespace text_style

}  // namespace skin
