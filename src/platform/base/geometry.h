#pragma once

#include <algorithm>

// The one geometry of the program: the skin reads its rectangles and sizes into these, the kit lays out
// and paints with them, the native layer moves windows by them.

namespace base {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Edges, not origin and extent: right and bottom lie one past the last pixel, as the skins write them.
// The same type carries insets (margins, paddings, shadow corners), where each field is a width.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect FromXYWH(int x, int y, int width, int height) {
    return Rect{x, y, x + width, y + height};
  }

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Size GetSize() const { return Size{Width(), Height()}; }
  constexpr Point TopLeft() const { return Point{left, top}; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  constexpr Rect Offset(int dx, int dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
  // Shrinks by the insets of `by` (each field a width on its side).
  constexpr Rect Deflate(const Rect& by) const {
    return Rect{left + by.left, top + by.top, right - by.right, bottom - by.bottom};
  }
  constexpr Rect Inflate(const Rect& by) const {
    return Rect{left - by.left, top - by.top, right + by.right, bottom + by.bottom};
  }
  // Empty rectangles intersect nothing; the result of a miss is an all-zero rectangle.
  constexpr Rect Intersect(const Rect& other) const {
    Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
           std::min(bottom, other.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  constexpr bool Intersects(const Rect& other) const { return !Intersect(other).IsEmpty(); }
  // Union of two rectangles' bounds; an empty side contributes nothing.
  constexpr Rect Union(const Rect& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return Rect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace base
