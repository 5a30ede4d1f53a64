#pragma once

#include <array>

#include "native/cairo_ptr.h"
#include "ui_types.h"

namespace ui {

// An image cut into nine pieces by its corner strips, ready to be drawn at any size.
// Source and corner are in the surface's units, skin pixels: a surface of device scale 2 (an "@2x"
// image) is cut at twice those numbers in its pixels.
class NinePatch {
 public:
  NinePatch(cairo_surface_t* surface, const Rect& source, const Rect& corner);
  NinePatch(const NinePatch&) = delete;
  NinePatch& operator=(const NinePatch&) = delete;

  // Draws into `dest`: the corners unscaled, the edges stretched along their edge, the middle
  // stretched or, where `xtiled` / `ytiled` say so, repeated. `alpha` is 0..1.
  void Paint(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const;
  // True when every pixel of the source is opaque, so the patch covers whatever it is drawn over.
  bool IsOpaque() const { return opaque_; }

 private:
  // Draws the nine pieces into `dest` (origin and size) of `cr`.
  void PaintPieces(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const;

  int scale_ = 1;  // the pieces' pixels per unit
  std::array<int, 4> columns_{};
  std::array<int, 4> rows_{};
  std::array<native::CairoPtr<cairo_surface_t>, 9> pieces_;
  bool opaque_ = false;
  // The image last drawn scaled, kept at that size in the target's device pixels: scaling is the
  // costly part of a frame, and a control is drawn at the same size frame after frame.
  mutable native::CairoPtr<cairo_surface_t> scaled_;
  mutable Size scaled_size_;
  mutable int scaled_device_scale_ = 0;
  mutable bool scaled_tiles_[2] = {false, false};
};

}  // namespace ui
