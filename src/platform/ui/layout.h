#pragma once

#include <string_view>
#include <vector>

#include "attribute_table.h"
#include "ui_types.h"

namespace ui {

class Box;
class Control;

// How a container measures and places its children. A container owns one; controls never place
// their siblings themselves.
class Layout {
 public:
  virtual ~Layout() = default;

  // How the children follow each other, for containers that move through them by the keys (lists):
  // one over the other, in a row, in a column, or in a grid of `columns()` a line.
  enum class Flow { kStacked, kRow, kColumn, kGrid };
  virtual Flow flow() const { return Flow::kStacked; }
  virtual int columns() const { return 1; }

  // Takes the strategy's own attributes; false for others (padding and child margin are the box's).
  virtual bool SetAttribute(std::string_view name, std::string_view value);

  // Places the children of `box` inside `rect` (the container's rectangle).
  virtual void Arrange(Box& box, const Rect& rect);
  // The size the children need, padding included, when `available` is offered to the container.
  virtual Size Measure(Box& box, Size available);

  const Rect& padding() const { return padding_; }
  void set_padding(const Rect& padding) { padding_ = padding; }
  int child_margin() const { return child_margin_; }
  void set_child_margin(int margin) { child_margin_ = margin; }

  // Places one control by its own size, margin and alignment inside `space` (what the box layout
  // does for each child, and every layout for floating children).
  static Rect PlaceInSpace(Control& control, const Rect& space);

 protected:
  // Children that take part in the flow: visible and not floating.
  static std::vector<Control*> FlowChildren(Box& box);
  void ArrangeFloating(Box& box, const Rect& inner);

 private:
  Rect padding_;
  int child_margin_ = 0;
};

// Children left to right: fixed and auto widths first, stretch children share what is left.
class HLayout : public Layout {
 public:
  Flow flow() const override { return Flow::kRow; }
  void Arrange(Box& box, const Rect& rect) override;
  Size Measure(Box& box, Size available) override;
};

// Children top to bottom, as HLayout vertically.
class VLayout : public Layout {
 public:
  Flow flow() const override { return Flow::kColumn; }
  void Arrange(Box& box, const Rect& rect) override;
  Size Measure(Box& box, Size available) override;
};

// Children in a grid of equal cells, row by row.
class TileLayout : public Layout {
 public:
  Flow flow() const override { return Flow::kGrid; }
  bool SetAttribute(std::string_view name, std::string_view value) override;
  void Arrange(Box& box, const Rect& rect) override;
  Size Measure(Box& box, Size available) override;

  Size item_size() const { return item_size_; }
  void set_item_size(Size size) { item_size_ = size; }
  int columns() const override { return columns_; }
  void set_columns(int columns) {
    if (columns >= 1) columns_ = columns;
  }

 private:
  static const AttributeTable<TileLayout> kAttributes;
  // The cell size for `width` of room, and how many columns fit.
  Size CellSize(Box& box, int inner_width) const;

  Size item_size_;
  int columns_ = 1;
};

}  // namespace ui
