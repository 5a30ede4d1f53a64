#pragma once

// The text of an editor laid out in pieces: each paragraph (line of the text) on its own, and a long
// paragraph cut further, so that an edit lays out again only the pieces it touched and a paint draws
// only the pieces in view. A key typed into a box of thirty thousand characters, even into one
// paragraph that long, costs what a few short lines cost. Wrapped, a piece holds whole wrapped lines
// (it starts where a line of the whole paragraph starts); unwrapped, the pieces of a paragraph stand
// side by side on their line, cut between words or before an ideograph, on their common baseline.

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
  struct Piece {
    size_t start = 0;   // byte offset of its first character in the text
    size_t length = 0;  // without the line break
    bool ends_paragraph = true;  // a line break (or the end of the text) follows
    base::GObjectPtr<PangoLayout> layout;
    int top = 0;
    int left = 0;  // where it stands on its line (unwrapped), or where its line is aligned
    int baseline = 0;
    int line_top = 0;  // the top of the line it stands on (unwrapped pieces share one)
    Size size;
  };
  bool Wraps() const { return wrap_width_ >= 0; }
  std::string_view PieceText(const Piece& piece) const {
    return std::string_view(text_).substr(piece.start, piece.length);
  }
  // Cuts the paragraphs of [begin, end) of the text into pieces, laid out. `continues` says that a
  // kept piece of the same paragraph follows `end`.
  std::vector<Piece> MakePieces(size_t begin, size_t end, bool continues);
  // The pieces of one paragraph's stretch [begin, end), laid out.
  std::vector<Piece> CutParagraph(size_t begin, size_t end, bool ends_paragraph);
  base::GObjectPtr<PangoLayout> LayOut(size_t begin, size_t end);
  // Whether a wrapped line starts at `at` when the text from `begin` (a line start) is laid out.
  bool LineStartsAt(size_t begin, size_t at, size_t end);
  // Places the pieces one under the other, or side by side on their line.
  void Update();
  // The piece holding `index` (the last one for the end of the text), or at a point.
  Piece& PieceAt(size_t index);
  Piece& PieceAtPoint(Point point);

  std::string text_;
  std::string font_id_;
  int wrap_width_ = -1;
  int box_width_ = 0;
  unsigned style_ = 0;
  bool placed_ = false;
  std::vector<Piece> pieces_;
  Size size_;
};

}  // namespace ui
