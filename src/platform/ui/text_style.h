#pragma once

#include "skin/value_syntax.h"

namespace ui {

// Alignment and flow of a control's text: the skin's text style bits (`align` is read by
// skin::ApplyLabelAlign).
enum TextStyle : unsigned {
  kTextLeft = skin::text_style::kLeft,
  kTextCenter = skin::text_style::kCenter,
  kTextRight = skin::text_style::kRight,
  kTextTop = skin::text_style::kTop,
  kTextVCenter = skin::text_style::kVCenter,
  kTextBottom = skin::text_style::kBottom,
  kTextSingleLine = skin::text_style::kSingleLine,
  kTextEndEllipsis = skin::text_style::kEndEllipsis,
};

}  // namespace ui
