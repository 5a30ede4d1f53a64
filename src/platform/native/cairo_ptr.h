#pragma once

#include <cairo.h>

#include <memory>

namespace native {

// One owned reference to a Cairo object (context, surface, region, pattern), dropped with the
// holder. Header-only and needing Cairo alone, so image decoding uses it where there is no GTK.
struct CairoDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
template <typename T>
using CairoPtr = std::unique_ptr<T, CairoDestroy>;

// A new image surface, or an empty holder when Cairo cannot make one: out of memory or a size it
// refuses gives an error surface without pixels to draw into.
inline CairoPtr<cairo_surface_t> NewImageSurface(cairo_format_t format, int width, int height) {
  CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(format, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) surface.reset();
  return surface;
}

}  // namespace native
