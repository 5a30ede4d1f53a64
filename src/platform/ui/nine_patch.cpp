/*
 * Cuts a cairo image surface at its corner strips into nine separate piece surfaces and draws them
 * stretched or tiled into any rectangle. The constructor fixes the column and row edges, copies
 * each piece and checks opacity. Paint either draws the pieces directly or, for a scaled target,
 * renders them once into a surface of the destination size and device scale and then copies that.
 * The cache fields are mutable so that the const Paint can refill them.
 */
#include "nine_patch.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "native/cairo_paths.h"

namespace ui {
namespace {

// RGB24 has no alpha and counts as opaque, and any format other than ARGB32 counts as not opaque;
// each ARGB32 pixel is read as a native 32-bit word whose top byte is alpha.
bool HasOnlyOpaquePixels(cairo_surface_t* surface, const Rect& area) {
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) return true;
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
  // Flushing makes pending drawing show in the data before the bytes are read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = area.top; y < area.bottom; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = area.left; x < area.right; ++x) {
      if ((row[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

}  // namespace

NinePatch::NinePatch(cairo_surface_t* surface, const Rect& source, const Rect& corner) {
  scale_ = native::SurfaceScale(surface);
  // Width and height in units: a 200-pixel surface at scale 2 is 100 units wide.
  int width = cairo_image_surface_get_width(surface) / scale_;
  int height = cairo_image_surface_get_height(surface) / scale_;
  Rect src = source.Intersect(Rect{0, 0, width, height});
  if (src.IsEmpty()) return;
  // Corner strips wider than the source leave no middle; they are cut to fit.
  int l = std::clamp(corner.left, 0, src.Width());
  // The right strip gets only what the left one leaves: a source 10 wide with corners of 8 and 6
  // gives l 8 and r 2.
  int r = std::clamp(corner.right, 0, src.Width() - l);
  int t = std::clamp(corner.top, 0, src.Height());
  int b = std::clamp(corner.bottom, 0, src.Height() - t);
  columns_ = {src.left, src.left + l, src.right - r, src.right};
  rows_ = {src.top, src.top + t, src.bottom - b, src.bottom};
  // Only when the source is the whole surface can a piece that spans all of it be the surface
  // itself, shared by reference rather than copied.
  bool whole = src == Rect{0, 0, width, height};
  // The opacity scan works in pixels, so the rectangle in units is multiplied by the scale.
  opaque_ = HasOnlyOpaquePixels(surface, Rect{src.left * scale_, src.top * scale_, src.right * scale_,
                                                src.bottom * scale_});
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      int w = columns_[static_cast<size_t>(i + 1)] - columns_[static_cast<size_t>(i)];
      int h = rows_[static_cast<size_t>(j + 1)] - rows_[static_cast<size_t>(j)];
      // A zero-width or zero-height strip leaves its piece null, and PaintPieces skips it.
      if (w <= 0 || h <= 0) continue;
      native::CairoPtr<cairo_surface_t> piece;
      if (whole && w == width && h == height) {
        piece.reset(cairo_surface_reference(surface));
      } else {
        // Each piece is a surface of its own, so stretching it never samples its neighbours and
        // drawing needs no sub-surface copies.
        piece = native::NewImageSurface(cairo_image_surface_get_format(surface), w, h, scale_);
        if (!piece) {  // out of memory: this piece is left undrawn
          opaque_ = false;
          continue;
        }
        native::CairoPtr<cairo_t> cr(cairo_create(piece.get()));
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        // The offset puts the piece's top left corner at the new surface's origin, and SOURCE
        // copies alpha as it is instead of blending it onto the blank surface.
        cairo_set_source_surface(cr.get(), surface, -columns_[static_cast<size_t>(i)], -rows_[static_cast<size_t>(j)]);
        cairo_paint(cr.get());
      }
      pieces_[static_cast<size_t>(j * 3 + i)] = std::move(piece);
    }
  }
}

void NinePatch::Paint(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const {
  if (dest.IsEmpty() || alpha <= 0) return;
  // A destination the size of the source needs no scaling, so it is painted directly.
  bool unscaled = dest.Width() == columns_[3] - columns_[0] && dest.Height() == rows_[3] - rows_[0];
  // Past about four million device pixels no scaled copy is kept, and a missing middle piece also
  // falls back to direct painting.
  constexpr long long kMaxCachedPixels = 4 << 20;
  const int device_scale = native::DeviceScale(cr);
  if (unscaled || static_cast<long long>(dest.Width()) * dest.Height() * device_scale * device_scale > kMaxCachedPixels ||
      !pieces_[4]) {
    PaintPieces(cr, dest, xtiled, ytiled, alpha);
    return;
  }
  // The scaled copy is rebuilt whenever the size, the device scale or either tiling flag differs
  // from what it was made for.
  if (!scaled_ || scaled_size_ != dest.GetSize() || scaled_device_scale_ != device_scale ||
      scaled_tiles_[0] != xtiled || scaled_tiles_[1] != ytiled) {
    scaled_ = native::NewImageSurface(cairo_image_surface_get_format(pieces_[4].get()), dest.Width(), dest.Height(),
                                      device_scale);
    if (!scaled_) {
      PaintPieces(cr, dest, xtiled, ytiled, alpha);
      return;
    }
    native::CairoPtr<cairo_t> scaled(cairo_create(scaled_.get()));
    // Drawn at full alpha, so the same copy serves any later alpha.
    PaintPieces(scaled.get(), Rect{0, 0, dest.Width(), dest.Height()}, xtiled, ytiled, 1.0);
    scaled_size_ = dest.GetSize();
    scaled_device_scale_ = device_scale;
    scaled_tiles_[0] = xtiled;
    scaled_tiles_[1] = ytiled;
  }
  cairo_set_source_surface(cr, scaled_.get(), dest.left, dest.top);
  cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
  native::FillWithAlpha(cr, alpha);
}

void NinePatch::PaintPieces(cairo_t* cr, const Rect& dest, bool xtiled, bool ytiled, double alpha) const {
  int l = columns_[1] - columns_[0];
  int r = columns_[3] - columns_[2];
  int t = rows_[1] - rows_[0];
  int b = rows_[3] - rows_[2];
  // A destination narrower than both corners shrinks them alike.
  if (l + r > dest.Width()) {
    int total = l + r;
    l = dest.Width() * l / total;
    r = dest.Width() - l;
  }
  if (t + b > dest.Height()) {
    int total = t + b;
    t = dest.Height() * t / total;
    b = dest.Height() - t;
  }
  // Pixel for pixel only where the pieces have as many pixels per unit as the target.
  const bool device_pixels_match = native::DeviceScale(cr) == scale_;
  const std::array<int, 4> dx = {dest.left, dest.left + l, dest.right - r, dest.right};
  const std::array<int, 4> dy = {dest.top, dest.top + t, dest.bottom - b, dest.bottom};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      cairo_surface_t* piece = pieces_[static_cast<size_t>(j * 3 + i)].get();
      int w = dx[static_cast<size_t>(i + 1)] - dx[static_cast<size_t>(i)];
      int h = dy[static_cast<size_t>(j + 1)] - dy[static_cast<size_t>(j)];
      if (!piece || w <= 0 || h <= 0) continue;
      int pw = cairo_image_surface_get_width(piece) / scale_;
      int ph = cairo_image_surface_get_height(piece) / scale_;
      bool tile_x = xtiled && i == 1;
      bool tile_y = ytiled && j == 1;
      // The matrix maps user space to piece space: after the translate moves the cell's corner to
      // the origin, a 10-unit piece filling 40 units gets a scale of 0.25. A tiled axis keeps
      // scale 1, so the piece repeats at its own size.
      double scale_x = tile_x ? 1.0 : static_cast<double>(pw) / w;
      double scale_y = tile_y ? 1.0 : static_cast<double>(ph) / h;
      native::CairoPtr<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(piece));
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, scale_x, scale_y);
      cairo_matrix_translate(&matrix, -dx[static_cast<size_t>(i)], -dy[static_cast<size_t>(j)]);
      cairo_pattern_set_matrix(pattern.get(), &matrix);
      // PAD repeats the edge pixels beyond the piece, so a stretched piece does not fade to
      // transparent at its border.
      cairo_pattern_set_extend(pattern.get(), tile_x || tile_y ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      // Nearest-neighbour sampling only for an exact pixel-for-pixel copy; anything scaled is
      // smoothed.
      cairo_pattern_set_filter(pattern.get(),
                               scale_x == 1.0 && scale_y == 1.0 && device_pixels_match ? CAIRO_FILTER_NEAREST
                                                                                       : CAIRO_FILTER_BILINEAR);
      cairo_set_source(cr, pattern.get());
      cairo_rectangle(cr, dx[static_cast<size_t>(i)], dy[static_cast<size_t>(j)], w, h);
      native::FillWithAlpha(cr, alpha);
    }
  }
}

}  // namespace ui
