#pragma once

// The element names a layout can use without any factory, with what the kit makes for each. The kit
// instantiates its controls from this table; the reader and the vorl-skin tool use it to know which
// names are built in and which of them hold children.

#include <cstdint>
#include <span>
#include <string_view>

#include "skin/control_attributes.h"

namespace skin {

// How a container places its children.
enum class LayoutKind {
  kNone,        // not a container
  kBox,         // one over the other, each by its own size, margin and alignment
  kHorizontal,  // left to right
  kVertical,    // top to bottom
  kTile,        // a grid of equal cells, row by row
  kTab,         // one child at a time
};

struct ElementInfo {
  std::string_view element;    // "Option"
  std::string_view kit_class;  // the kit's class for it, e.g. "Option", "Box", "ListBox"
  bool container = false;
  LayoutKind layout = LayoutKind::kNone;
  const ControlClass* control_class;  // the attributes it takes
  // Default lengths: pixels, kLengthStretch or kLengthAuto. For a scroll bar these are the vertical
  // bar's; `hor` swaps them.
  int width = kLengthStretch;
  int height = kLengthStretch;
  // Label family: the default text style (skin::text_style bits); 0 for the others.
  uint32_t text_style = 0;
  bool has_text_style = false;
};

// nullptr for a name that is not built in (it goes to the control factories).
const ElementInfo* FindElement(std::string_view element);
std::span<const ElementInfo> Elements();

}  // namespace skin
