#pragma once

#include <string_view>

namespace ui {

// Alignment and flow of a control's text.
enum TextStyle : unsigned {
  kTextLeft = 0,
  kTextCenter = 1u << 0,
  kTextRight = 1u << 1,
  kTextTop = 0,
  kTextVCenter = 1u << 2,
  kTextBottom = 1u << 3,
  kTextSingleLine = 1u << 4,
  kTextEndEllipsis = 1u << 5,
};

// Applies an `align` value of a label: each keyword found as a substring adjusts the style, in the
// order left, center, right, top, vcenter, bottom (so "vcenter" also centres horizontally).
unsigned ApplyLabelAlign(unsigned style, std::string_view value);

}  // namespace ui
