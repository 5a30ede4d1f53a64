#pragma once

#include <cairo.h>

#include <algorithm>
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

// A new image surface of `width` x `height` units with `scale` pixels per unit each way (its device
// scale), or an empty holder when Cairo cannot make one: out of memory or a size it refuses gives an
// error surface without pixels to draw into.
inline CairoPtr<cairo_surface_t> NewImageSurface(cairo_format_t format, int width, int height, int scale = 1) {
  CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(format, width * scale, height * scale));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

// Pixels per unit of a surface (its device scale, whole numbers only): 2 for a window's surface on a
// desktop scaled to 200 % and for an "@2x" image.
inline int SurfaceScale(cairo_surface_t* surface) {
  double x = 1;
  double y = 1;
  cairo_surface_get_device_scale(surface, &x, &y);
  return std::max(1, static_cast<int>(x + 0.5));
}

// The scale of what `cr` draws on now (a group's surface inherits its target's).
inline int DeviceScale(cairo_t* cr) { return SurfaceScale(cairo_get_group_target(cr)); }

}  // namespace native
