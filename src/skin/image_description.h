#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "skin/value_syntax.h"

namespace skin {

// What an image attribute's value says: a bare file name, or items key='value' separated by exactly
// one space ("file='../public/bk/bk_shadow.png' corner='30,30,30,30'").
struct ImageDescription {
  static constexpr Rect kNotSet{-1, -1, -1, -1};

  std::string file;       // `file` or `res`; the whole description when no item names a file
  Rect dest = kNotSet;    // offsets from the control's top-left corner
  Rect source = kNotSet;  // the part of the image, in image pixels
  Rect corner;            // nine-part border widths in image pixels
  uint8_t fade = 255;     // `fade` is taken modulo 256
  bool xtiled = false;
  bool ytiled = false;
  int playcount = -1;     // positive: stop after that many cycles; otherwise repeat without end

  // A rectangle with any of its numbers -1 is not set: the whole control, or the whole image.
  bool HasDest() const { return IsSet(dest); }
  bool HasSource() const { return IsSet(source); }
  static bool IsSet(const Rect& r) { return r.left != -1 && r.top != -1 && r.right != -1 && r.bottom != -1; }

  bool operator==(const ImageDescription&) const = default;
};

// Items are read from the start until one is incomplete; items read before that keep their effect.
ImageDescription ParseImageDescription(std::string_view description);

}  // namespace skin
