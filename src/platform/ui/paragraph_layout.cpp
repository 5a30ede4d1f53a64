/*
 * Lays out multi-paragraph text with Pango as a sequence of pieces, each a separate layout of a
 * paragraph or part of one, so that an edit lays out again only the pieces it touched. Set decides
 * which old pieces survive and builds the rest through MakePieces and CutParagraph. Update then
 * stacks the pieces into lines and records their offsets. The query and drawing methods run Update
 * first and find pieces by byte index or by point through binary search, relying on pieces_ being
 * ordered by start with their lines in order.
 */
#include "paragraph_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "argb_paint.h"
#include "image.h"
#include "font_cache.h"

namespace ui {
namespace {

Rect FromPango(const PangoRectangle& r) {
  // PANGO_PIXELS rounds Pango units, 1/PANGO_SCALE of a pixel, to whole pixels.
  return Rect::FromXYWH(PANGO_PIXELS(r.x), PANGO_PIXELS(r.y), PANGO_PIXELS(r.width), PANGO_PIXELS(r.height));
}

}  // namespace

ParagraphLayout::ParagraphLayout() = default;
ParagraphLayout::~ParagraphLayout() = default;

namespace {

// About how much text one piece holds: an edit lays out again two or three pieces.
constexpr size_t kPieceBytes = 128;

// Where an unwrapped paragraph may be cut without splitting a word or a character: after a space,
// or before a CJK ideograph (U+4E00 to U+9FFF, lead bytes E4 to E9).
bool IsSafeCut(std::string_view text, size_t at) {
  // Bytes E4 to E9 are never UTF-8 continuation bytes, so a cut before one, like a cut after a
  // space, stays on a character boundary.
  auto byte = static_cast<unsigned char>(text[at]);
  return text[at - 1] == ' ' || (byte >= 0xE4 && byte <= 0xE9);
}

}  // namespace

void ParagraphLayout::Set(std::string_view text, std::string_view font_id, int wrap_width, int box_width,
                          unsigned text_style) {
  // Old layouts can be reused only when the font, wrap width and style are all unchanged.
  bool same_look = font_id == font_id_ && wrap_width == wrap_width_ && text_style == style_;
  if (same_look && text == text_ && !pieces_.empty()) {
    // Only the box changed: the pieces stand, only their places on their lines move. (Taken as an
    // edit, the unchanged text would gain an empty paragraph after its end.)
    if (box_width != box_width_) placed_ = false;
    box_width_ = box_width;
    return;
  }
  placed_ = false;
  box_width_ = box_width;
  font_id_ = font_id;
  wrap_width_ = wrap_width;
  style_ = text_style;
  std::string old_text = std::exchange(text_, std::string(text));
  std::vector<Piece> old = std::move(pieces_);
  pieces_.clear();
  if (!same_look || old.empty()) {
    pieces_ = MakePieces(0, text_.size(), false);
    return;
  }
  // The pieces an edit did not touch keep their layout: those before it and those after it, each
  // with the same text and the same neighbours (a line break, the text's end, or more of its
  // paragraph).
  auto follower = [](std::string_view t, size_t at) { return at < t.size() ? (t[at] == '\n' ? 1 : 2) : 0; };
  // follower classes what follows a position: 0 for the text's end, 1 for a line break, 2 for more
  // text. leader tells whether a position starts a paragraph.
  auto leader = [](std::string_view t, size_t at) { return at == 0 || t[at - 1] == '\n'; };
  // front counts the leading old pieces whose bytes and following character are unchanged at the
  // same offsets.
  size_t front = 0;
  while (front < old.size()) {
    const Piece& p = old[front];
    size_t end = p.start + p.length;
    if (end > text_.size() || old_text.compare(p.start, p.length, text_, p.start, p.length) != 0 ||
        follower(old_text, end) != follower(text_, end)) {
      break;
    }
    ++front;
  }
  // The line before an edit may take up the edit's first word: unless the piece before the edit ends
  // its paragraph, it is laid out again with the edit when the edit starts in the first line of its
  // piece.
  if (front > 0 && !old[front - 1].ends_paragraph) {
    size_t first_change = 0;
    size_t common = std::min(old_text.size(), text_.size());
    if (front < old.size()) {
      first_change = old[front].start;
      while (first_change < common && old_text[first_change] == text_[first_change]) ++first_change;
    }
    PangoLayoutLine* second = front < old.size() && Wraps() ? pango_layout_get_line_readonly(old[front].layout.get(), 1)
                                                              : nullptr;
    // The last kept front piece is laid out again unless the first changed byte lies at or past
    // the second line of the next old piece; with no next piece, no wrapping or no second line, it
    // always is.
    if (!second || first_change < old[front].start + static_cast<size_t>(second->start_index)) --front;
  }
  // The region to lay out again starts just after the last kept front piece, past its line break
  // when it ends a paragraph.
  size_t region_begin =
      front == 0 ? 0 : old[front - 1].start + old[front - 1].length + (old[front - 1].ends_paragraph ? 1 : 0);
  region_begin = std::min(region_begin, text_.size());
  // Pieces after the edit are compared at their old start shifted by the change in length:
  // inserting 3 bytes moves a piece at 500 to 503.
  const long delta = static_cast<long>(text_.size()) - static_cast<long>(old_text.size());
  size_t back = 0;
  // back counts trailing old pieces that match at their shifted place with the same leader and
  // follower, never overlapping the front pieces or starting before region_begin.
  while (back < old.size() - front) {
    const Piece& p = old[old.size() - 1 - back];
    long moved = static_cast<long>(p.start) + delta;
    if (moved < static_cast<long>(region_begin)) break;
    auto start = static_cast<size_t>(moved);
    if (start + p.length > text_.size() || old_text.compare(p.start, p.length, text_, start, p.length) != 0 ||
        follower(old_text, p.start + p.length) != follower(text_, start + p.length) ||
        leader(old_text, p.start) != leader(text_, start)) {
      break;
    }
    ++back;
  }
  size_t first_back = old.size() - back;
  auto moved_start = [&](size_t i) { return static_cast<size_t>(static_cast<long>(old[i].start) + delta); };
  size_t region_end = back > 0 ? moved_start(first_back) : text_.size();
  // Wrapped, the kept piece after the edit must still start a line; else it joins the edit.
  while (Wraps() && back > 0 && !leader(text_, region_end)) {
    size_t line_begin = region_begin;
    size_t previous_break = text_.rfind('\n', region_end - 1);
    if (previous_break != std::string::npos && previous_break + 1 > line_begin) line_begin = previous_break + 1;
    const Piece& next = old[first_back];
    if (LineStartsAt(line_begin, region_end, region_end + next.length)) break;
    // Absorbing a piece that ends its paragraph also takes its line break, unless that piece
    // reaches the text's end.
    region_end += next.length + (next.ends_paragraph && region_end + next.length < text_.size() ? 1 : 0);
    --back;
    ++first_back;
  }
  if (region_end < region_begin) region_end = region_begin;
  // continues tells MakePieces that the region's last stretch goes on in a kept piece, so that
  // stretch does not end its paragraph.
  bool continues = back > 0 && !leader(text_, region_end);
  std::vector<Piece> made = MakePieces(region_begin, region_end, continues);
  pieces_.reserve(front + made.size() + back);
  for (size_t i = 0; i < front; ++i) pieces_.push_back(std::move(old[i]));
  for (Piece& piece : made) pieces_.push_back(std::move(piece));
  for (size_t i = first_back; i < old.size(); ++i) {
    old[i].start = moved_start(i);
    pieces_.push_back(std::move(old[i]));
  }
}

std::vector<ParagraphLayout::Piece> ParagraphLayout::MakePieces(size_t begin, size_t end, bool continues) {
  std::vector<Piece> made;
  for (size_t start = begin;;) {
    // Each line break inside the region closes a paragraph; the stretch after the last break, up
    // to end, ends its paragraph unless it continues into a kept piece.
    size_t found = text_.find('\n', start);
    if (found == std::string::npos || found >= end) {
      // The last stretch; empty only as the text's own empty last paragraph.
      if (start < end || end == text_.size()) {
        for (Piece& piece : CutParagraph(start, end, !continues)) made.push_back(std::move(piece));
      }
      return made;
    }
    for (Piece& piece : CutParagraph(start, found, true)) made.push_back(std::move(piece));
    start = found + 1;
    if (start == end && end < text_.size()) return made;  // a kept piece starts the next paragraph
  }
}

std::vector<ParagraphLayout::Piece> ParagraphLayout::CutParagraph(size_t begin, size_t end, bool ends_paragraph) {
  std::vector<size_t> cuts{begin};
  base::GObjectPtr<PangoLayout> whole;
  if (end - begin > 2 * kPieceBytes) {
    if (Wraps()) {
      whole = LayOut(begin, end);
      PangoLayoutIter* iter = pango_layout_get_iter(whole.get());
      while (pango_layout_iter_next_line(iter)) {
        size_t line_start = begin + static_cast<size_t>(pango_layout_iter_get_index(iter));
        // Wrapped text is cut only at line starts, at least kPieceBytes after the previous cut and
        // at least half a piece before the end, so each piece starts a line and no tail piece is
        // very short.
        if (line_start - cuts.back() >= kPieceBytes && end - line_start >= kPieceBytes / 2) cuts.push_back(line_start);
      }
      pango_layout_iter_free(iter);
    } else {
      for (size_t at = begin + kPieceBytes; at + kPieceBytes / 2 < end; ++at) {
        if (!IsSafeCut(text_, at)) continue;
        cuts.push_back(at);
        // Jumps ahead so the next cut is at least kPieceBytes later: from begin 0 the first
        // candidate is byte 128, and after a cut at 130 the search resumes at 258.
        at += kPieceBytes - 1;
      }
    }
  }
  cuts.push_back(end);
  std::vector<Piece> pieces(cuts.size() - 1);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    Piece& piece = pieces[i];
    piece.start = cuts[i];
    piece.length = cuts[i + 1] - cuts[i];
    piece.ends_paragraph = ends_paragraph && i + 2 == cuts.size();
    // With no cut, the layout of the whole paragraph already made becomes the piece instead of
    // laying out the same text twice.
    piece.layout = whole && cuts.size() == 2 ? std::move(whole) : LayOut(cuts[i], cuts[i + 1]);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(piece.layout.get(), nullptr, &logical);
    // A wrapped piece counts at least the wrap width, more when its logical extents reach past it;
    // an unwrapped piece counts its logical text width.
    piece.size = Size{Wraps() ? std::max(wrap_width_, logical.x + logical.width) : logical.width, logical.height};
    // The baseline of the piece's first line in pixels; Update lines up the pieces that share a
    // line by it.
    piece.baseline = PANGO_PIXELS(pango_layout_get_baseline(piece.layout.get()));
  }
  return pieces;
}

base::GObjectPtr<PangoLayout> ParagraphLayout::LayOut(size_t begin, size_t end) {
  base::GObjectPtr<PangoLayout> layout = NewLayoutInFont(font_id_);
  pango_layout_set_text(layout.get(), text_.data() + begin, static_cast<int>(end - begin));
  if (Wraps()) {
    // Wrap widths are in pixels and Pango widths in Pango units, hence the scale; a width of -1
    // turns wrapping off.
    pango_layout_set_width(layout.get(), wrap_width_ * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(layout.get(), -1);
  }
  SetLayoutAlignment(layout.get(), style_);
  return layout;
}

bool ParagraphLayout::LineStartsAt(size_t begin, size_t at, size_t end) {
  base::GObjectPtr<PangoLayout> layout = LayOut(begin, end);
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  bool found = false;
  // Only line starts after the first are compared.
  while (!found && pango_layout_iter_next_line(iter)) {
    found = begin + static_cast<size_t>(pango_layout_iter_get_index(iter)) == at;
  }
  pango_layout_iter_free(iter);
  return found;
}

void ParagraphLayout::Update() {
  if (placed_) return;
  int top = 0;
  size_ = Size{};
  for (size_t first = 0; first < pieces_.size();) {
    // One line of the box: a wrapped piece, or the pieces of an unwrapped paragraph.
    size_t last = first;
    while (!Wraps() && !pieces_[last].ends_paragraph && last + 1 < pieces_.size()) ++last;
    int width = 0;
    int baseline = 0;
    for (size_t i = first; i <= last; ++i) {
      width += pieces_[i].size.cx;
      baseline = std::max(baseline, pieces_[i].baseline);
    }
    // Unwrapped lines have no width to align in but the box's.
    int left = 0;
    int room = box_width_ - width;
    if (!Wraps() && room > 0) {
      if (style_ & text_style::kCenter) {
        left = room / 2;
      } else if (style_ & text_style::kRight) {
        left = room;
      }
    }
    size_.cx = std::max(size_.cx, left + width);
    int height = 0;
    for (size_t i = first; i <= last; ++i) {
      Piece& piece = pieces_[i];
      piece.line_top = top;
      // Pieces on one line sit so that their baselines meet the line's largest baseline: a piece
      // with baseline 12 on a line with baseline 15 sits 3 pixels lower.
      piece.top = top + baseline - piece.baseline;
      piece.left = left;
      left += piece.size.cx;
      height = std::max(height, piece.top - top + piece.size.cy);
    }
    top += height;
    first = last + 1;
  }
  size_.cy = top;
  placed_ = true;
}

Size ParagraphLayout::GetSize() {
  Update();
  return size_;
}

int ParagraphLayout::LineHeight() {
  Update();
  // The caret height at the text's start stands for the height of a line.
  return CaretRect(0).Height();
}

ParagraphLayout::Piece& ParagraphLayout::PieceAt(size_t index) {
  Update();
  // Finds the last piece that starts at or before index; an index before every piece maps to the
  // first. Expects at least one piece.
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), index,
                                [](size_t i, const Piece& p) { return i < p.start; });
  return after == pieces_.begin() ? pieces_.front() : *(after - 1);
}

ParagraphLayout::Piece& ParagraphLayout::PieceAtPoint(Point point) {
  Update();
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), point.y,
                                [](int value, const Piece& p) { return value < p.line_top; });
  auto at = after == pieces_.begin() ? pieces_.begin() : after - 1;
  // On an unwrapped line, the piece under x.
  while (at != pieces_.begin() && (at - 1)->line_top == at->line_top && at->left > point.x) --at;
  return *at;
}

Rect ParagraphLayout::CaretRect(size_t index) {
  Piece& piece = PieceAt(index);
  // An index past the piece is clamped to its end, where Pango gives the caret after the last
  // character.
  size_t local = std::min(index - piece.start, piece.length);
  PangoRectangle strong;
  pango_layout_get_cursor_pos(piece.layout.get(), static_cast<int>(local), &strong, nullptr);
  Rect caret = FromPango(strong);
  return Rect::FromXYWH(caret.left + piece.left, caret.top + piece.top, 1, caret.Height());
}

size_t ParagraphLayout::IndexAt(Point point) {
  Piece& piece = PieceAtPoint(point);
  int local = 0;
  int trailing = 0;
  pango_layout_xy_to_index(piece.layout.get(), (point.x - piece.left) * PANGO_SCALE,
                           (point.y - piece.top) * PANGO_SCALE, &local, &trailing);
  const char* start = text_.data() + piece.start;
  const char* at = start + local;
  // `trailing` counts the characters of the cluster when the point is on its far half.
  for (; trailing > 0 && at < start + piece.length; --trailing) at = g_utf8_next_char(at);
  return piece.start + std::min(static_cast<size_t>(at - start), piece.length);
}

std::pair<size_t, size_t> ParagraphLayout::VisualLineAt(size_t index) {
  Piece& piece = PieceAt(index);
  if (!Wraps()) {
    // The whole paragraph, whatever pieces it is cut into.
    Piece* first = &piece;
    while (first != pieces_.data() && !(first - 1)->ends_paragraph) --first;
    Piece* last = &piece;
    while (!last->ends_paragraph && last + 1 != pieces_.data() + pieces_.size()) ++last;
    return {first->start, last->start + last->length};
  }
  int local = static_cast<int>(std::min(index - piece.start, piece.length));
  int line_number = 0;
  pango_layout_index_to_line_x(piece.layout.get(), local, FALSE, &line_number, nullptr);
  PangoLayoutLine* line = pango_layout_get_line_readonly(piece.layout.get(), line_number);
  if (!line) return {piece.start, piece.start + piece.length};
  size_t begin = piece.start + static_cast<size_t>(line->start_index);
  return {begin, begin + static_cast<size_t>(line->length)};
}

std::vector<Rect> ParagraphLayout::RangeRects(size_t begin, size_t end) {
  std::vector<Rect> rects;
  if (begin >= end) return rects;
  Update();
  Piece* first = &PieceAt(begin);
  for (Piece* p = first; p != pieces_.data() + pieces_.size() && p->start <= end; ++p) {
    int local_begin = static_cast<int>(std::clamp(begin, p->start, p->start + p->length) - p->start);
    int local_end = static_cast<int>(std::clamp(end, p->start, p->start + p->length) - p->start);
    // A selected line break shows as a little room after its line.
    bool break_selected = p->ends_paragraph && end > p->start + p->length && begin <= p->start + p->length &&
                          p != pieces_.data() + pieces_.size() - 1;
    PangoLayoutIter* iter = pango_layout_get_iter(p->layout.get());
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      PangoRectangle extents;
      pango_layout_iter_get_line_extents(iter, nullptr, &extents);
      Rect line_rect = FromPango(extents);
      int line_start = line->start_index;
      int line_end = line->start_index + line->length;
      // The line that reaches the piece's end is where the break marker goes.
      bool last_line = line_end >= static_cast<int>(p->length);
      int* ranges = nullptr;
      int count = 0;
      int from = std::max(local_begin, line_start);
      int to = std::min(local_end, line_end);
      if (from < to) pango_layout_line_get_x_ranges(line, from, to, &ranges, &count);
      for (int i = 0; i < count; ++i) {
        int x1 = PANGO_PIXELS(ranges[2 * i]);
        int x2 = PANGO_PIXELS(ranges[2 * i + 1]);
        rects.push_back(Rect{p->left + x1, p->top + line_rect.top, p->left + x2, p->top + line_rect.bottom});
      }
      g_free(ranges);
      if (break_selected && last_line) {
        int x = PANGO_PIXELS(extents.x + extents.width);
        // The break marker is a third of the line's height wide, at least 4 pixels: 6 for an
        // 18-pixel line.
        int width = std::max(4, line_rect.Height() / 3);
        rects.push_back(Rect{p->left + x, p->top + line_rect.top, p->left + x + width, p->top + line_rect.bottom});
      }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
  }
  return rects;
}

void ParagraphLayout::Draw(cairo_t* cr, Point origin, const Rect& clip, std::uint32_t argb, const Marks& marks) {
  Update();
  if (pieces_.empty() || clip.IsEmpty()) return;
  // Starts at the piece whose line holds the clip's top; the minimum x picks the first piece of
  // that line.
  Piece* p = &PieceAtPoint(Point{std::numeric_limits<int>::min(), clip.top - origin.y});
  Piece* end = pieces_.data() + pieces_.size();
  // Pieces are in line order, so drawing stops at the first one whose line starts below the clip.
  for (; p != end && origin.y + p->line_top < clip.bottom; ++p) {
    if (origin.x + p->left >= clip.right || origin.x + p->left + p->size.cx <= clip.left) continue;
    // The span includes the piece's line break, so a selection covering the break marks it too.
    size_t p_end = p->start + p->length + (p->ends_paragraph ? 1 : 0);
    if (marks.selection.first < marks.selection.second && marks.selection.first < p_end &&
        marks.selection.second > p->start) {
      SetSourceArgb(cr, marks.selection_argb);
      for (const Rect& r : RangeRects(std::max(marks.selection.first, p->start), std::min(marks.selection.second, p_end))) {
        cairo_rectangle(cr, origin.x + r.left, origin.y + r.top, r.Width(), r.Height());
      }
      cairo_fill(cr);
    }
    // Selection is filled before the text so the text draws over it; the underline is a one-pixel
    // strip along the bottom of each range.
    SetSourceArgb(cr, argb);
    cairo_move_to(cr, origin.x + p->left, origin.y + p->top);
    pango_cairo_show_layout(cr, p->layout.get());
    if (marks.underline.first < marks.underline.second && marks.underline.first < p_end &&
        marks.underline.second > p->start) {
      for (const Rect& r : RangeRects(std::max(marks.underline.first, p->start), std::min(marks.underline.second, p_end))) {
        cairo_rectangle(cr, origin.x + r.left, origin.y + r.bottom - 1, r.Width(), 1);
      }
      cairo_fill(cr);
    }
  }
}

}  // namespace ui
