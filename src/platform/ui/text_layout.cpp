/*
 * Keeps one Pango layout per text and shapes it again only when something changed. Set records the
 * text, font and style and marks the text dirty. Layout creates the layout in the current font
 * when there is none and pushes pending text into it. Configure applies width, wrapping and
 * ellipsis for a box, and skips the work when the box size matches the last one. Measure and Draw
 * both go through Configure. A stored size of -2 means nothing has been configured yet, which is
 * distinct from -1, meaning unlimited width.
 */
#include "text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "argb_paint.h"
#include "font_cache.h"
#include "ui_types.h"

namespace ui {

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

void TextLayout::Set(std::string_view text, std::string_view font_id, unsigned style, bool line_limit) {
  // Nothing changed and a layout exists, so the shaped text and the cached measurement both stay.
  if (text == text_ && font_id == font_id_ && style == style_ && line_limit == line_limit_ && layout_) return;
  // A new font needs a new layout object; dropping it makes Layout create one in that font.
  if (font_id != font_id_) layout_.reset();
  text_ = text;
  font_id_ = font_id;
  style_ = style;
  line_limit_ = line_limit;
  dirty_ = true;
  // Forces Measure to lay out again, because its cached size belongs to the old text.
  measured_width_ = -2;
}

PangoLayout* TextLayout::Layout() {
  if (!layout_) {
    layout_ = NewLayoutInFont(font_id_);
    dirty_ = true;
    // A fresh layout has none of the width, wrap or ellipsis settings, so the stored box is reset
    // to make Configure apply them.
    width_ = height_ = -2;
  }
  if (dirty_) {
    pango_layout_set_text(layout_.get(), text_.data(), static_cast<int>(text_.size()));
    dirty_ = false;
    // Resetting the stored box makes the next Configure run in full after the text changed, even
    // for the same size.
    width_ = height_ = -2;
  }
  return layout_.get();
}

void TextLayout::Configure(int width, int height) {
  // Layout is called before the size check so that a pending text or font change reaches Pango
  // even when the box is unchanged.
  PangoLayout* layout = Layout();
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  bool single_line = style_ & text_style::kSingleLine;
  bool ellipsis = style_ & text_style::kEndEllipsis;
  if (width < 0) {
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  } else if (single_line) {
    // Explicit line breaks still break; nothing else does. Without the ellipsis a long line simply
    // runs on and is cut by the box; with it, each line ends in "…" where it no longer fits.
    if (ellipsis) {
      pango_layout_set_width(layout, width * PANGO_SCALE);
      // A height of -1 keeps each paragraph to one line, so Pango cuts the line with the ellipsis
      // instead of wrapping it.
      pango_layout_set_height(layout, -1);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_width(layout, -1);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
  } else {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis && height >= 0) {
      // With a height, only the lines that fit remain and the last of them ends in the ellipsis;
      // without one the text wraps without limit.
      pango_layout_set_height(layout, height * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
  }
  SetLayoutAlignment(layout, style_);
}

Size TextLayout::Measure(int max_width) {
  if (text_.empty()) return Size{};
  bool single_line = style_ & text_style::kSingleLine;
  // Single-line text is measured unbounded whatever the width, so its natural size is cached once;
  // the clamp below still caps it.
  int layout_width = single_line ? -1 : max_width;
  // Example: Measure(200) and then Measure(150) on wrapped text lays it out twice; a second
  // Measure(150) returns the cached size.
  if (layout_width != measured_width_ || !layout_) {
    Configure(layout_width, -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(Layout(), nullptr, &logical);
    measured_width_ = layout_width;
    measured_ = Size{logical.width, logical.height};
  }
  Size size = measured_;
  if (max_width >= 0) size.cx = std::min(size.cx, max_width);
  return size;
}

void TextLayout::Draw(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha) {
  // There is nothing to paint when the text or the box is empty or the colour is fully
  // transparent; the top byte of argb is its alpha.
  if (text_.empty() || rect.IsEmpty() || (argb >> 24) == 0 || alpha <= 0) return;
  Configure(rect.Width(), rect.Height());
  PangoLayout* layout = Layout();
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);

  int visible_height = rect.Height();
  if (line_limit_) {
    // Only whole lines, one line as much as several: the text stops at the last line that ends
    // inside the box.
    int fitted = 0;
    // Walks the lines top to bottom. fitted ends as the bottom of the last line that lies wholly
    // in the box, or 0 when even the first line does not fit.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoRectangle line;
      pango_layout_iter_get_line_extents(iter, nullptr, &line);
      int bottom = PANGO_PIXELS(line.y + line.height);
      if (bottom > rect.Height()) break;
      fitted = bottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    visible_height = fitted;
  }
  // Vertical alignment uses the shown height. Example: a box 50 high where two 20-pixel lines of
  // three fit gives text_height 40, and centring puts y at top + 5.
  int text_height = std::min(logical.height, visible_height);
  int y = rect.top;
  if (style_ & text_style::kVCenter) {
    y = rect.top + (rect.Height() - text_height) / 2;
  } else if (style_ & text_style::kBottom) {
    y = rect.bottom - text_height;
  }
  int x = rect.left;
  if (pango_layout_get_width(layout) < 0) {
    // An unwrapped layout has no box to align in; place it by hand.
    if (style_ & text_style::kCenter) {
      x = rect.left + (rect.Width() - logical.width) / 2;
    } else if (style_ & text_style::kRight) {
      x = rect.right - logical.width;
    }
    // Subtracting the logical origin puts the left edge of the text's logical box at x.
    x -= logical.x;
  }
  cairo_save(cr);
  // The clip uses visible_height, so a last line that only partly fits is not drawn at all.
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), visible_height);
  cairo_clip(cr);
  SetSourceArgb(cr, argb, alpha);
  cairo_move_to(cr, x, y - logical.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

}  // namespace ui
