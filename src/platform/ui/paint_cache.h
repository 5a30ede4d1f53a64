#pragma once

#include <functional>

#include "native/cairo_ptr.h"
#include "ui_types.h"

typedef struct _cairo cairo_t;

namespace ui {

// The pixels of one control's content kept between frames: while nothing inside changes, painting it
// is one copy. A change marks its rectangle stale and only that part is drawn again.
class PaintCache {
 public:
  // Draws the content of `clip` (window coordinates) into `cr`.
  using DrawContent = std::function<void(cairo_t* cr, const Rect& clip)>;

  // `area` (window coordinates, where the control stands without its render offset) changed.
  void MarkStale(const Rect& area) { stale_ = stale_.Union(area); }
  // Frees the pixels; the next paint draws everything again.
  void Drop();
  bool HasPixels() const { return surface_ != nullptr; }

  // Brings the copy of `bounds` up to date through `draw`, then paints its part `area` into `cr` at
  // `alpha` (0..255). An `opaque` content keeps no alpha channel, so the copy out is a plain copy.
  // False when no copy could be made (out of memory): the caller then draws directly.
  bool Paint(cairo_t* cr, const Rect& bounds, const Rect& area, int alpha, bool opaque, const DrawContent& draw);

 private:
  native::CairoPtr<cairo_surface_t> surface_;
  Rect bounds_;
  Rect stale_;
};

}  // namespace ui
