#pragma once

#include <string>

typedef struct _cairo_font_options cairo_font_options_t;

namespace native {

// The family of the desktop's user-interface font, or empty when there is no desktop to ask (no
// display: tools rendering to images).
std::string DesktopUiFontFamily();

// The desktop's text rendering settings (antialiasing, hinting), or nullptr without a display.
const cairo_font_options_t* DesktopFontOptions();

// How close in time (milliseconds) and place (pixels) presses must follow each other to count as
// a double or triple click, as the desktop is set; the toolkit's defaults without a display.
struct MultiClickLimits {
  int time_ms = 400;
  int distance = 5;
};
MultiClickLimits DesktopMultiClickLimits();

}  // namespace native
