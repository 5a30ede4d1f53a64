/*
 * Converts packed 0xAARRGGBB colours into cairo's 0..1 channels for sources, gradient stops and
 * rectangle fills.
 */
#include "argb_paint.h"

namespace ui {

void SetSourceArgb(cairo_t* cr, std::uint32_t argb, double alpha) {
  // The colour's own alpha byte is scaled by the extra factor: alpha byte 0x80 with alpha 0.5
  // gives about 0.25.
  double a = ((argb >> 24) & 0xFF) / 255.0 * alpha;
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, a);
}

// Takes no extra opacity factor, so the stop's alpha is the colour's own.
void AddColorStop(cairo_pattern_t* gradient, double offset, std::uint32_t argb) {
  cairo_pattern_add_color_stop_rgba(gradient, offset, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                    (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha) {
  if ((argb >> 24) == 0 || alpha <= 0 || rect.IsEmpty()) return;
  SetSourceArgb(cr, argb, alpha);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr);
}

}  // namespace ui
