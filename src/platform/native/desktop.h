#pragma once

#include <string>

typedef struct _cairo_font_options cairo_font_options_t;

namespace native {

// The family of the desktop's user-interface font, or empty when there is no desktop to ask (no
// display: tools rendering to images).
std::string DesktopUiFontFamily();

// The desktop's text rendering settings (antialiasing, hinting), or nullptr without a display.
const cairo_font_options_t* DesktopFontOptions();

}  // namespace native
