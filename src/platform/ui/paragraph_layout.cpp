#include "paragraph_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

#include "image.h"
#include "text.h"

namespace ui {
namespace {

Rect FromPango(const PangoRectangle& r) {
  return Rect::FromXYWH(PANGO_PIXELS(r.x), PANGO_PIXELS(r.y), PANGO_PIXELS(r.width), PANGO_PIXELS(r.height));
}

}  // namespace

ParagraphLayout::ParagraphLayout() = default;
ParagraphLayout::~ParagraphLayout() = default;

void ParagraphLayout::Set(std::string_view text, std::string_view font_id, int wrap_width, int box_width,
                          unsigned text_style) {
  bool same_look = font_id == font_id_ && wrap_width == wrap_width_ && text_style == style_;
  if (same_look && box_width == box_width_ && text == text_ && !paragraphs_.empty()) return;
  placed_ = false;
  box_width_ = box_width;
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::vector<Paragraph> old = std::move(paragraphs_);
  paragraphs_.clear();
  paragraphs_.resize(pieces.size());
  if (same_look) {
    // The paragraphs an edit did not touch keep their layout: those before it and those after it.
    auto old_piece = [&](const Paragraph& p) { return std::string_view(text_).substr(p.start, p.length); };
    size_t front = 0;
    while (front < old.size() && front < pieces.size() && old_piece(old[front]) == pieces[front]) {
      paragraphs_[front] = std::move(old[front]);
      ++front;
    }
    size_t back = 0;
    while (back < old.size() - front && back < pieces.size() - front &&
           old_piece(old[old.size() - 1 - back]) == pieces[pieces.size() - 1 - back]) {
      paragraphs_[pieces.size() - 1 - back] = std::move(old[old.size() - 1 - back]);
      ++back;
    }
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    paragraphs_[i].start = static_cast<size_t>(pieces[i].data() - text.data());
    paragraphs_[i].length = pieces[i].size();
    if (!same_look) paragraphs_[i].dirty = true;
  }
  text_ = text;
  font_id_ = font_id;
  wrap_width_ = wrap_width;
  style_ = text_style;
}

void ParagraphLayout::LayOut(Paragraph& paragraph) {
  if (!paragraph.layout) paragraph.layout = NewLayoutInFont(font_id_);
  PangoLayout* layout = paragraph.layout.get();
  pango_layout_set_text(layout, text_.data() + paragraph.start, static_cast<int>(paragraph.length));
  if (wrap_width_ >= 0) {
    pango_layout_set_width(layout, wrap_width_ * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(layout, -1);
  }
  SetLayoutAlignment(layout, style_);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  paragraph.size = Size{wrap_width_ >= 0 ? std::max(wrap_width_, logical.x + logical.width) : logical.width,
                        logical.height};
  paragraph.dirty = false;
}

void ParagraphLayout::Update() {
  if (placed_) return;
  int top = 0;
  size_ = Size{};
  for (Paragraph& paragraph : paragraphs_) {
    if (paragraph.dirty || !paragraph.layout) LayOut(paragraph);
    paragraph.top = top;
    paragraph.left = 0;
    // Unwrapped lines have no width to align in but the box's.
    int room = box_width_ - paragraph.size.cx;
    if (wrap_width_ < 0 && room > 0) {
      if (style_ & text_style::kCenter) {
        paragraph.left = room / 2;
      } else if (style_ & text_style::kRight) {
        paragraph.left = room;
      }
    }
    top += paragraph.size.cy;
    size_.cx = std::max(size_.cx, paragraph.left + paragraph.size.cx);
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
  return CaretRect(0).Height();
}

ParagraphLayout::Paragraph& ParagraphLayout::ParagraphAt(size_t index) {
  Update();
  auto after = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), index,
                                [](size_t i, const Paragraph& p) { return i < p.start; });
  return after == paragraphs_.begin() ? paragraphs_.front() : *(after - 1);
}

ParagraphLayout::Paragraph& ParagraphLayout::ParagraphAtY(int y) {
  Update();
  auto after = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), y,
                                [](int value, const Paragraph& p) { return value < p.top; });
  return after == paragraphs_.begin() ? paragraphs_.front() : *(after - 1);
}

Rect ParagraphLayout::CaretRect(size_t index) {
  Paragraph& paragraph = ParagraphAt(index);
  size_t local = std::min(index - paragraph.start, paragraph.length);
  PangoRectangle strong;
  pango_layout_get_cursor_pos(paragraph.layout.get(), static_cast<int>(local), &strong, nullptr);
  Rect caret = FromPango(strong);
  return Rect::FromXYWH(caret.left + paragraph.left, caret.top + paragraph.top, 1, caret.Height());
}

size_t ParagraphLayout::IndexAt(Point point) {
  Paragraph& paragraph = ParagraphAtY(point.y);
  int local = 0;
  int trailing = 0;
  pango_layout_xy_to_index(paragraph.layout.get(), (point.x - paragraph.left) * PANGO_SCALE,
                           (point.y - paragraph.top) * PANGO_SCALE, &local, &trailing);
  const char* start = text_.data() + paragraph.start;
  const char* at = start + local;
  // `trailing` counts the characters of the cluster when the point is on its far half.
  for (; trailing > 0 && at < start + paragraph.length; --trailing) at = g_utf8_next_char(at);
  return paragraph.start + std::min(static_cast<size_t>(at - start), paragraph.length);
}

std::pair<size_t, size_t> ParagraphLayout::VisualLineAt(size_t index) {
  Paragraph& paragraph = ParagraphAt(index);
  int local = static_cast<int>(std::min(index - paragraph.start, paragraph.length));
  int line_number = 0;
  pango_layout_index_to_line_x(paragraph.layout.get(), local, FALSE, &line_number, nullptr);
  PangoLayoutLine* line = pango_layout_get_line_readonly(paragraph.layout.get(), line_number);
  if (!line) return {paragraph.start, paragraph.start + paragraph.length};
  size_t begin = paragraph.start + static_cast<size_t>(line->start_index);
  return {begin, begin + static_cast<size_t>(line->length)};
}

std::vector<Rect> ParagraphLayout::RangeRects(size_t begin, size_t end) {
  std::vector<Rect> rects;
  if (begin >= end) return rects;
  Update();
  Paragraph* first = &ParagraphAt(begin);
  for (Paragraph* p = first; p != paragraphs_.data() + paragraphs_.size() && p->start <= end; ++p) {
    int local_begin = static_cast<int>(std::clamp(begin, p->start, p->start + p->length) - p->start);
    int local_end = static_cast<int>(std::clamp(end, p->start, p->start + p->length) - p->start);
    // A selected line break shows as a little room after its line.
    bool break_selected = end > p->start + p->length && begin <= p->start + p->length &&
                          p != paragraphs_.data() + paragraphs_.size() - 1;
    PangoLayoutIter* iter = pango_layout_get_iter(p->layout.get());
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      PangoRectangle extents;
      pango_layout_iter_get_line_extents(iter, nullptr, &extents);
      Rect line_rect = FromPango(extents);
      int line_start = line->start_index;
      int line_end = line->start_index + line->length;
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
  if (paragraphs_.empty() || clip.IsEmpty()) return;
  Paragraph* p = &ParagraphAtY(clip.top - origin.y);
  Paragraph* end = paragraphs_.data() + paragraphs_.size();
  for (; p != end && origin.y + p->top < clip.bottom; ++p) {
    size_t p_end = p->start + p->length + 1;
    if (marks.selection.first < marks.selection.second && marks.selection.first < p_end &&
        marks.selection.second > p->start) {
      SetSourceArgb(cr, marks.selection_argb);
      for (const Rect& r : RangeRects(std::max(marks.selection.first, p->start), std::min(marks.selection.second, p_end))) {
        cairo_rectangle(cr, origin.x + r.left, origin.y + r.top, r.Width(), r.Height());
      }
      cairo_fill(cr);
    }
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
