#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace native {

// A rectangle whose corners are rounded by an ellipse of `ellipse_width` x `ellipse_height`, as a new
// path (window shapes, rounded borders). A zero ellipse gives the plain rectangle.
inline void RoundedRectanglePath(cairo_t* cr, double x, double y, double width, double height, double ellipse_width,
                                 double ellipse_height) {
  double rx = std::min(width, ellipse_width) / 2.0;
  double ry = std::min(height, ellipse_height) / 2.0;
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, width, height);
    return;
  }
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
    cairo_restore(cr);
  };
  corner(x + width - rx, y + ry, -M_PI / 2);
  corner(x + width - rx, y + height - ry, 0);
  corner(x + rx, y + height - ry, M_PI / 2);
  corner(x + rx, y + ry, M_PI);
  cairo_close_path(cr);
}

// Fills the current path with the current source at `alpha` (0..1).
inline void FillWithAlpha(cairo_t* cr, double alpha) {
  if (alpha >= 1.0) {
    cairo_fill(cr);
    return;
  }
  cairo_save(cr);
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace native
