#pragma once

// The text of an editor laid out one paragraph (line of the text) at a time: an edit lays out again
// only the paragraphs it touched, and a paint draws only the paragraphs in view, so a key typed into
// a box of thirty thousand characters costs what the changed line costs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/gobject_ptr.h"
#include "ui_types.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

class ParagraphLayout {
 public:
  ParagraphLayout();
  ~ParagraphLayout();
  ParagraphLayout(const ParagraphLayout&) = delete;
  ParagraphLayout& operator=(const ParagraphLayout&) = delete;

  // The text (UTF-8), its font and the width lines wrap at (-1: they do not). `text_style` bits
  // kCenter and kRight align each line inside `box_width`.
  void Set(std::string_view text, std::string_view font_id, int wrap_width, int box_width, unsigned text_style);
  const std::string& text() const { return text_; }

  // The extent of the whole text; an empty text is one empty line high.
  Size GetSize();
  int LineHeight();

  // In layout coordinates (0,0 is the top-left corner of the text).
  Rect CaretRect(size_t index);
  // The character boundary nearest to a point.
  size_t IndexAt(Point point);
  // The wrapped line holding `index`, as [start, end) without its line break.
  std::pair<size_t, size_t> VisualLineAt(size_t index);
  // Boxes covering the text of [begin, end), one per wrapped line it touches.
  std::vector<Rect> RangeRects(size_t begin, size_t end);

  // Draws the paragraphs that meet `clip` with the text's top-left corner at `origin`: first the
  // boxes of `selection` in `selection_argb`, then the text, then a line under `underline`.
  struct Marks {
    std::pair<size_t, size_t> selection;
    std::uint32_t selection_argb = 0;
    std::pair<size_t, size_t> underline;
  };
  void Draw(cairo_t* cr, Point origin, const Rect& clip, std::uint32_t argb, const Marks& marks);

 private:
  struct Paragraph {
    size_t start = 0;  // byte offset of its first character in the text
    size_t length = 0;  // without the line break
    base::GObjectPtr<PangoLayout> layout;
    int top = 0;
    int left = 0;  // where an unwrapped line is aligned
    Size size;
    bool dirty = true;
  };
  // Lays out what changed and places the paragraphs one under the other.
  void Update();
  void LayOut(Paragraph& paragraph);
  // The paragraph holding `index` (the last one for the end of the text), or at `y`.
  Paragraph& ParagraphAt(size_t index);
  Paragraph& ParagraphAtY(int y);

  std::string text_;
  std::string font_id_;
  int wrap_width_ = -1;
  int box_width_ = 0;
  unsigned style_ = 0;
  bool placed_ = false;
  std::vector<Paragraph> paragraphs_;
  Size size_;
};

}  // namespace ui
