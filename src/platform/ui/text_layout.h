#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/gobject_ptr.h"
#include "ui_types.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

// One text laid out by Pango, kept between paints: it is laid out again only when its text, font,
// style or box changes.
class TextLayout {
 public:
  TextLayout();
  ~TextLayout();

  // `style` holds the kText* bits; text_style::kSingleLine decides wrapping.
  void Set(std::string_view text, std::string_view font_id, unsigned style, bool line_limit);
  bool empty() const { return text_.empty(); }

  // Size of the text laid out in a box `max_width` wide (-1: unlimited, one line per paragraph).
  Size Measure(int max_width);
  // Draws into `rect` in the ARGB colour at `alpha` (0..1), aligned and cut as the style says.
  void Draw(cairo_t* cr, const Rect& rect, std::uint32_t argb, double alpha);

 private:
  PangoLayout* Layout();
  void Configure(int width, int height);

  std::string text_;
  std::string font_id_;
  unsigned style_ = 0;
  bool line_limit_ = false;
  bool dirty_ = true;
  // The last measurement: layout and paint want different widths, and every change of width would
  // shape the text again.
  int measured_width_ = -2;
  Size measured_;
  int width_ = -2;
  int height_ = -2;
  base::GObjectPtr<PangoLayout> layout_;
};

}  // namespace ui
