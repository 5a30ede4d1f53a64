/*
 * Measures and places a container's children in four ways: the base layout stacks every visible
 * child in the padded rectangle, HLayout and VLayout line the flowing children up along one axis,
 * and TileLayout puts them in equal grid cells. Each Measure reports the size the children need,
 * and each Arrange calls SetPos on every child; both ask the children through EstimateSize. The
 * linear layouts map width and height to a main and a cross length through Axis, so one routine
 * serves both directions. Floating children never join a flow: ArrangeFloating places them
 * afterwards in the padded rectangle by their own size and alignment. A length equal to
 * kLengthStretch means the child fills what it is given, within its minimum and maximum.
 */
#include "layout.h"

#include <algorithm>

#include "box.h"
#include "control.h"
#include "image.h"
#include "skin/value_syntax.h"

namespace ui {
namespace {

// Lengths along one axis, so the horizontal and the vertical layout are one algorithm.
struct Axis {
  // True for the horizontal layout, where x is the main axis and widths are main lengths; false
  // swaps every pair below.
  bool horizontal;
  int Main(Size s) const { return horizontal ? s.cx : s.cy; }
  int Cross(Size s) const { return horizontal ? s.cy : s.cx; }
  int MainStart(const Rect& r) const { return horizontal ? r.left : r.top; }
  int MainEnd(const Rect& r) const { return horizontal ? r.right : r.bottom; }
  int CrossStart(const Rect& r) const { return horizontal ? r.top : r.left; }
  int CrossEnd(const Rect& r) const { return horizontal ? r.bottom : r.right; }
  int MainMin(const Control& c) const { return horizontal ? c.GetMinWidth() : c.GetMinHeight(); }
  int MainMax(const Control& c) const { return horizontal ? c.GetMaxWidth() : c.GetMaxHeight(); }
  int CrossMin(const Control& c) const { return horizontal ? c.GetMinHeight() : c.GetMinWidth(); }
  int CrossMax(const Control& c) const { return horizontal ? c.GetMaxHeight() : c.GetMaxWidth(); }
  Size Make(int main, int cross) const { return horizontal ? Size{main, cross} : Size{cross, main}; }
  Rect MakeRect(int main_start, int cross_start, int main_length, int cross_length) const {
    return horizontal ? Rect::FromXYWH(main_start, cross_start, main_length, cross_length)
                      : Rect::FromXYWH(cross_start, main_start, cross_length, main_length);
  }
};

// A negative minimum counts as unset and is skipped; the result is then capped at the maximum and
// never below 0, so Clamp(150, 20, 100) gives 100, Clamp(10, 20, 100) gives 20 and Clamp(10, -1,
// 100) gives 10.
int Clamp(int value, int min_value, int max_value) {
  if (min_value >= 0) value = std::max(value, min_value);
  return std::max(0, std::min(value, max_value));
}

// Where a child of `length` sits in [start, end): at the start, centred or at the end.
int Align(int start, int end, int length, bool centred, bool at_end) {
  // Integer halving: a child 30 long in [0, 100) starts at 35, and a child longer than the space
  // starts before `start`.
  if (centred) return start + (end - start - length) / 2;
  return at_end ? end - length : start;
}
int Align(int start, int end, int length, HorizontalAlign align) {
  return Align(start, end, length, align == HorizontalAlign::kCenter, align == HorizontalAlign::kRight);
}
int Align(int start, int end, int length, VerticalAlign align) {
  return Align(start, end, length, align == VerticalAlign::kCenter, align == VerticalAlign::kBottom);
}

// Gives each flowing child its main-axis length, then places the children one after another from
// the start of `inner`, each aligned across the axis within the room its margins leave.
void ArrangeLinear(Box& box, const Rect& inner, int child_margin, const std::vector<Control*>& children,
                   const Axis& axis) {
  if (children.empty()) return;
  int cross_space = axis.CrossEnd(inner) - axis.CrossStart(inner);
  struct Slot {
    Control* control;
    Size estimate;
    int main = 0;
    bool stretch = false;
  };
  std::vector<Slot> slots;
  slots.reserve(children.size());
  // n children have n - 1 gaps between them; the empty check above keeps children.size() - 1 from
  // wrapping round.
  int fixed_total = child_margin * static_cast<int>(children.size() - 1);
  int stretch_count = 0;
  for (Control* child : children) {
    const Rect& m = child->GetMargin();
    // Each child is estimated in the whole inner rectangle less its own margins, before any
    // sibling has taken room.
    Size available{inner.Width() - m.left - m.right, inner.Height() - m.top - m.bottom};
    Slot slot{child, child->EstimateSize(available)};
    fixed_total += axis.horizontal ? m.left + m.right : m.top + m.bottom;
    // A child whose estimate along the axis is the stretch marker waits for a share; every other
    // child keeps its estimated length and counts as fixed.
    if (axis.Main(slot.estimate) == kLengthStretch) {
      slot.stretch = true;
      ++stretch_count;
    } else {
      slot.main = axis.Main(slot.estimate);
      fixed_total += slot.main;
    }
    slots.push_back(slot);
  }
  // Stretch children share what is left equally; one whose limits stop it at less or more than its
  // share is fixed there and the rest share again.
  int remaining = std::max(0, axis.MainEnd(inner) - axis.MainStart(inner) - fixed_total);
  std::vector<bool> settled(slots.size(), false);
  // Each pass either settles at least one child at a limit or settles all the rest, so the loop
  // ends. Example: 300 left for two stretch children, one with a maximum of 100: that one is
  // clamped from the share of 150 to 100, 200 is left, and the next pass gives the other child all
  // 200.
  while (stretch_count > 0) {
    int share = remaining / stretch_count;
    bool changed = false;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].stretch || settled[i]) continue;
      // Every child in a pass is checked against the same share, even after an earlier child in
      // that pass has lowered `remaining`.
      int limited = Clamp(share, axis.MainMin(*slots[i].control), axis.MainMax(*slots[i].control));
      if (limited != share) {
        slots[i].main = limited;
        settled[i] = true;
        remaining = std::max(0, remaining - limited);
        --stretch_count;
        changed = true;
      }
    }
    if (changed) continue;
    // The last stretch child takes the rounding remainder.
    int left = remaining;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].stretch || settled[i]) continue;
      --stretch_count;
      // Example: 100 left for three children gives a share of 33, so the first two get 33 and the
      // last gets 100 - 66 = 34.
      slots[i].main = stretch_count == 0 ? left : share;
      left -= slots[i].main;
      settled[i] = true;
    }
  }
  int position = axis.MainStart(inner);
  for (const Slot& slot : slots) {
    Control& child = *slot.control;
    const Rect& m = child.GetMargin();
    int main_before = axis.horizontal ? m.left : m.top;
    int main_after = axis.horizontal ? m.right : m.bottom;
    int cross_before = axis.horizontal ? m.top : m.left;
    int cross_after = axis.horizontal ? m.bottom : m.right;
    // The cross room is the inner cross length less this child's cross margins, never negative.
    int cross_room = std::max(0, cross_space - cross_before - cross_after);
    int cross = axis.Cross(slot.estimate);
    bool cross_auto = (axis.horizontal ? child.GetFixedHeight() : child.GetFixedWidth()) == kLengthAuto;
    // Fixed and auto children keep their estimated length, so only stretch children are measured
    // again here, with the length the share gave them.
    if (cross_auto && slot.main != axis.Main(slot.estimate)) {
      // Text that wraps is as tall as the width it finally gets makes it.
      cross = axis.Cross(child.EstimateSize(axis.Make(slot.main, cross_room)));
    }
    // A cross stretch fills the room within the child's limits; any other cross length is kept,
    // even one larger than the room.
    if (cross == kLengthStretch) cross = Clamp(cross_room, axis.CrossMin(child), axis.CrossMax(child));
    int cross_start = axis.CrossStart(inner) + cross_before;
    int cross_end = cross_start + cross_room;
    // A row aligns each child by its vertical alignment, a column by its horizontal one.
    cross_start = axis.horizontal ? Align(cross_start, cross_end, cross, child.GetVerAlign())
                                  : Align(cross_start, cross_end, cross, child.GetHorAlign());
    position += main_before;
    child.SetPos(axis.MakeRect(position, cross_start, slot.main, cross));
    // The next child starts after this one's length, its after-margin and the gap between
    // children.
    position += slot.main + main_after + child_margin;
  }
  (void)box;
}

// Along the axis the size is the sum of the children's lengths, margins and gaps; across it, the
// largest child with its margins; padding is added on both axes.
Size MeasureLinear(Box& box, Size available, int child_margin, const Rect& padding, const Axis& axis) {
  int main = 0;
  int cross = 0;
  int count = 0;
  // What the stretch children will share, for those whose other length follows their own.
  int fixed = 0;
  int stretch_count = 0;
  for (const auto& item : box.items()) {
    Control& child = *item;
    if (!child.IsVisible() || child.IsFloat()) continue;
    const Rect& m = child.GetMargin();
    fixed += axis.horizontal ? m.left + m.right : m.top + m.bottom;
    // Stretch is decided here by the child's fixed length, not by its estimate as in
    // ArrangeLinear; only non-stretch children are estimated in this first pass.
    int length = axis.horizontal ? child.GetFixedWidth() : child.GetFixedHeight();
    if (length == kLengthStretch) {
      ++stretch_count;
    } else {
      fixed += axis.Main(child.EstimateSize(Size{available.cx - m.left - m.right, available.cy - m.top - m.bottom}));
    }
    ++count;
  }
  if (count > 1) fixed += child_margin * (count - 1);
  int inner_main = axis.Main(available) - (axis.horizontal ? padding.left + padding.right : padding.top + padding.bottom);
  // Example: 300 offered along the axis, padding 10 and 10, one child estimated at 80, one stretch
  // child and a gap of 5: fixed is 85, the inner length 280, and the stretch child is offered 195.
  int share = stretch_count > 0 ? std::max(0, inner_main - fixed) / stretch_count : 0;
  count = 0;
  for (const auto& item : box.items()) {
    Control& child = *item;
    if (!child.IsVisible() || child.IsFloat()) continue;
    const Rect& m = child.GetMargin();
    Size room{available.cx - m.left - m.right, available.cy - m.top - m.bottom};
    bool stretch = (axis.horizontal ? child.GetFixedWidth() : child.GetFixedHeight()) == kLengthStretch;
    // Offering a stretch child its share lets its cross length follow the room it will get, as
    // wrapped text does.
    if (stretch) room = axis.Make(share, axis.Cross(room));
    Size estimate = child.EstimateSize(room);
    int child_main = axis.Main(estimate);
    int child_cross = axis.Cross(estimate);
    // A stretch answer counts as the child's minimum, or 0 when that is unset, so a stretch child
    // adds only its minimum to the measured length, not its share.
    if (child_main == kLengthStretch) child_main = std::max(0, axis.MainMin(child));
    if (child_cross == kLengthStretch) child_cross = std::max(0, axis.CrossMin(child));
    main += child_main + (axis.horizontal ? m.left + m.right : m.top + m.bottom);
    cross = std::max(cross, child_cross + (axis.horizontal ? m.top + m.bottom : m.left + m.right));
    ++count;
  }
  if (count > 1) main += child_margin * (count - 1);
  Size size = axis.Make(main, cross);
  return Size{size.cx + padding.left + padding.right, size.cy + padding.top + padding.bottom};
}

}  // namespace

// The base layout has no attributes of its own.
bool Layout::SetAttribute(std::string_view name, std::string_view value) {
  (void)name;
  (void)value;
  return false;
}

// Keeps the box's item order, which is the order of the flow.
std::vector<Control*> Layout::FlowChildren(Box& box) {
  std::vector<Control*> children;
  children.reserve(box.items().size());
  for (const auto& item : box.items()) {
    if (item->IsVisible() && !item->IsFloat()) children.push_back(item.get());
  }
  return children;
}

Rect Layout::PlaceInSpace(Control& control, const Rect& space) {
  const Rect& m = control.GetMargin();
  // Example: a space 100 wide, margins of 10 on the left and right and a centred child 40 wide
  // give a room of 80 and x = 10 + 20 = 30 from the space's left.
  Rect room = space.Deflate(m);
  Size available{std::max(0, room.Width()), std::max(0, room.Height())};
  Size estimate = control.EstimateSize(available);
  // A stretch child fills the room within its limits; any other child keeps its estimated length,
  // even past the room, and a negative room has already become 0.
  int width = estimate.cx == kLengthStretch ? Clamp(available.cx, control.GetMinWidth(), control.GetMaxWidth()) : estimate.cx;
  int height =
      estimate.cy == kLengthStretch ? Clamp(available.cy, control.GetMinHeight(), control.GetMaxHeight()) : estimate.cy;
  int x = Align(room.left, room.left + available.cx, width, control.GetHorAlign());
  int y = Align(room.top, room.top + available.cy, height, control.GetVerAlign());
  return Rect::FromXYWH(x, y, width, height);
}

// Floating children are placed after the flow, each alone in the whole padded rectangle, so they
// can lie over the flowing ones.
void Layout::ArrangeFloating(Box& box, const Rect& inner) {
  for (const auto& item : box.items()) {
    if (item->IsVisible() && item->IsFloat()) item->SetPos(PlaceInSpace(*item, inner));
  }
}

// Puts every visible child, floating or not, in the same padded rectangle, so the children lie
// over each other.
void Layout::Arrange(Box& box, const Rect& rect) {
  Rect inner = rect.Deflate(padding_);
  for (const auto& item : box.items()) {
    if (item->IsVisible()) item->SetPos(PlaceInSpace(*item, inner));
  }
}

// The size is that of the largest child on each axis, margins included; a stretch answer counts as
// the child's minimum, or 0.
Size Layout::Measure(Box& box, Size available) {
  Size inner_available{available.cx - padding_.left - padding_.right, available.cy - padding_.top - padding_.bottom};
  Size size;
  for (const auto& item : box.items()) {
    Control& child = *item;
    if (!child.IsVisible()) continue;
    const Rect& m = child.GetMargin();
    Size estimate =
        child.EstimateSize(Size{inner_available.cx - m.left - m.right, inner_available.cy - m.top - m.bottom});
    if (estimate.cx == kLengthStretch) estimate.cx = std::max(0, child.GetMinWidth());
    if (estimate.cy == kLengthStretch) estimate.cy = std::max(0, child.GetMinHeight());
    size.cx = std::max(size.cx, estimate.cx + m.left + m.right);
    size.cy = std::max(size.cy, estimate.cy + m.top + m.bottom);
  }
  return Size{size.cx + padding_.left + padding_.right, size.cy + padding_.top + padding_.bottom};
}

void HLayout::Arrange(Box& box, const Rect& rect) {
  Rect inner = rect.Deflate(padding());
  ArrangeLinear(box, inner, child_margin(), FlowChildren(box), Axis{true});
  ArrangeFloating(box, inner);
}

Size HLayout::Measure(Box& box, Size available) {
  return MeasureLinear(box, available, child_margin(), padding(), Axis{true});
}

void VLayout::Arrange(Box& box, const Rect& rect) {
  Rect inner = rect.Deflate(padding());
  ArrangeLinear(box, inner, child_margin(), FlowChildren(box), Axis{false});
  ArrangeFloating(box, inner);
}

Size VLayout::Measure(Box& box, Size available) {
  return MeasureLinear(box, available, child_margin(), padding(), Axis{false});
}

// An `itemsize` fixes the cell size; a `columns` value below 1 is ignored by set_columns.
const AttributeTable<TileLayout> TileLayout::kAttributes{
    skin::attributes::kTileLayout,
    {
        {"itemsize", [](TileLayout& l, std::string_view v) { l.item_size_ = skin::ParseSize(v); }},
        {"columns", [](TileLayout& l, std::string_view v) { l.set_columns(skin::ParseInt(v)); }},
    }};

bool TileLayout::SetAttribute(std::string_view name, std::string_view value) {
  return kAttributes.Apply(*this, name, value);
}

Size TileLayout::CellSize(Box& box, int inner_width) const {
  // With no positive item width, the inner width less the gaps is split evenly: 310 with a gap of
  // 10 over 3 columns gives (310 - 20) / 3 = 96.
  int columns = std::max(1, columns_);
  int width = item_size_.cx > 0 ? item_size_.cx
                                : std::max(0, (inner_width - child_margin() * (columns - 1)) / columns);
  int height = item_size_.cy;
  if (height <= 0) {
    // Without a cell height the tallest child that has a height of its own sets it.
    for (const auto& item : box.items()) {
      if (!item->IsVisible() || item->IsFloat()) continue;
      const Rect& m = item->GetMargin();
      // Each child is offered the cell width less its margins and a very tall height; an answer
      // with a negative height is left out. When no child answers with a height, the cell height
      // stays the item height, which is then 0 or less.
      Size estimate = item->EstimateSize(Size{width - m.left - m.right, 99999});
      if (estimate.cy >= 0) height = std::max(height, estimate.cy + m.top + m.bottom);
    }
  }
  return Size{width, height};
}

void TileLayout::Arrange(Box& box, const Rect& rect) {
  Rect inner = rect.Deflate(padding());
  int columns = std::max(1, columns_);
  Size cell = CellSize(box, inner.Width());
  int index = 0;
  // Only flowing children get cells, so a hidden child leaves no gap; index 4 in 3 columns lands
  // in column 1 of row 1.
  for (Control* child : FlowChildren(box)) {
    int column = index % columns;
    int row = index / columns;
    Rect space = Rect::FromXYWH(inner.left + column * (cell.cx + child_margin()),
                                inner.top + row * (cell.cy + child_margin()), cell.cx, cell.cy);
    child->SetPos(PlaceInSpace(*child, space));
    ++index;
  }
  ArrangeFloating(box, inner);
}

Size TileLayout::Measure(Box& box, Size available) {
  int inner_width = available.cx - padding().left - padding().right;
  int columns = std::max(1, columns_);
  Size cell = CellSize(box, inner_width);
  int count = static_cast<int>(FlowChildren(box).size());
  // Rows round up, so 7 children in 3 columns need 3 rows. Only as many columns as there are
  // children are counted, so 2 children in 3 columns measure 2 cells wide, and no children leave
  // only the padding.
  int rows = (count + columns - 1) / columns;
  int used_columns = std::min(count, columns);
  int width = used_columns * cell.cx + std::max(0, used_columns - 1) * child_margin();
  int height = rows * cell.cy + std::max(0, rows - 1) * child_margin();
  return Size{width + padding().left + padding().right, height + padding().top + padding().bottom};
}

}  // namespace ui
