/*
 * Maps each of the eight border parts the hit test names to a cursor name and a drag edge through
 * one constant table, so a cursor and its edge always stay in step. Both lookups share one linear
 * search; any other hit test value finds no row and yields nullptr or nothing.
 */
#include "resize_borders.h"

namespace native {
namespace {

struct ResizeBorder {
  HitTest hit;
  const char* cursor;
  GdkWindowEdge edge;
};

constexpr ResizeBorder kResizeBorders[] = {
    {HitTest::kLeft, "w-resize", GDK_WINDOW_EDGE_WEST},
    {HitTest::kRight, "e-resize", GDK_WINDOW_EDGE_EAST},
    {HitTest::kTop, "n-resize", GDK_WINDOW_EDGE_NORTH},
    {HitTest::kBottom, "s-resize", GDK_WINDOW_EDGE_SOUTH},
    {HitTest::kTopLeft, "nw-resize", GDK_WINDOW_EDGE_NORTH_WEST},
    {HitTest::kTopRight, "ne-resize", GDK_WINDOW_EDGE_NORTH_EAST},
    {HitTest::kBottomLeft, "sw-resize", GDK_WINDOW_EDGE_SOUTH_WEST},
    {HitTest::kBottomRight, "se-resize", GDK_WINDOW_EDGE_SOUTH_EAST},
};

// Each HitTest value appears in at most one row, so the first match is the only one; a scan of
// eight rows costs nothing worth caching.
const ResizeBorder* FindResizeBorder(HitTest hit) {
  for (const ResizeBorder& border : kResizeBorders) {
    if (border.hit == hit) return &border;
  }
  return nullptr;
}

}  // namespace

const char* ResizeCursorName(HitTest hit) {
  const ResizeBorder* border = FindResizeBorder(hit);
  return border ? border->cursor : nullptr;
}

std::optional<GdkWindowEdge> ResizeEdge(HitTest hit) {
  const ResizeBorder* border = FindResizeBorder(hit);
  if (!border) return std::nullopt;
  return border->edge;
}

}  // namespace native
