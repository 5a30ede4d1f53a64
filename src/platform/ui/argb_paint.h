#pragma once

#include <cairo.h>

#include <cstdint>

#include "ui_types.h"

namespace ui {

// Fills `rect` with an ARGB colour (nothing for alpha 0), at `alpha` 0..1 on top.
void FillRect(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha = 1.0);
void SetSourceArgb(cairo_t* cr, std::uint32_t argb, double alpha = 1.0);
// Adds an ARGB colour stop to a gradient.
void AddColorStop(cairo_pattern_t* gradient, double offset, std::uint32_t argb);

}  // namespace ui
