#include "paint_cache.h"

#include <cairo.h>

#include <utility>

#include "native/cairo_paths.h"

namespace ui {

void PaintCache::Drop() {
  surface_.reset();
  stale_ = Rect{};
}

bool PaintCache::Paint(cairo_t* cr, const Rect& bounds, const Rect& area, int alpha, bool opaque,
                       const DrawContent& draw) {
  if (bounds.IsEmpty()) return false;
  const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  // As many pixels as the target has, so that a window on a scaled desktop stays sharp.
  const int scale = native::DeviceScale(cr);
  const bool same_pixels = surface_ && bounds.GetSize() == bounds_.GetSize() &&
                           cairo_image_surface_get_format(surface_.get()) == format &&
                           native::SurfaceScale(surface_.get()) == scale;
  if (!same_pixels || bounds != bounds_) {
    // Moved, resized, changed in opacity or moved to a screen of another scale: everything is drawn
    // again, into new pixels when the size, format or scale differs.
    if (!same_pixels) {
      surface_ = native::NewImageSurface(format, bounds.Width(), bounds.Height(), scale);
      if (!surface_) return false;
    }
    bounds_ = bounds;
    stale_ = bounds;
  }
  // Taken before drawing: what the drawing itself invalidates (an animation's next step) is left
  // for the next frame.
  const Rect redo = std::exchange(stale_, Rect{}).Intersect(bounds_);
  if (!redo.IsEmpty()) {
    native::CairoPtr<cairo_t> copy(cairo_create(surface_.get()));
    cairo_translate(copy.get(), -bounds_.left, -bounds_.top);
    cairo_rectangle(copy.get(), redo.left, redo.top, redo.Width(), redo.Height());
    cairo_clip(copy.get());
    if (!opaque) {
      cairo_set_operator(copy.get(), CAIRO_OPERATOR_CLEAR);
      cairo_paint(copy.get());
      cairo_set_operator(copy.get(), CAIRO_OPERATOR_OVER);
    }
    draw(copy.get(), redo);
  }
  cairo_set_source_surface(cr, surface_.get(), bounds_.left, bounds_.top);
  cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
  native::FillWithAlpha(cr, alpha / 255.0);
  return true;
}

}  // namespace ui
