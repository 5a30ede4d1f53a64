#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "box.h"

namespace ui {

// A scroll bar: first button, second button, rail, thumb and background, each with state images.
// Vertical unless `hor`.
class ScrollBar : public Control {
 public:
  ScrollBar();
  ~ScrollBar() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  int GetScrollRange() const { return range_; }
  void SetScrollRange(int range);
  int GetScrollPos() const { return value_; }
  void SetScrollPos(int value);
  int GetLineSize() const { return line_size_; }
  bool IsAutoHide() const { return auto_hide_; }

  // The thumb's rectangle for the current range and position.
  Rect GetThumbRect() const;

 protected:
  void PaintStateImages(cairo_t* cr) override;

 private:
  enum Part { kButton1, kButton2, kThumb, kRail, kBackground, kPartCount };
  using PartImages = std::array<std::unique_ptr<Image>, kStateCount>;
  static const AttributeTable<ScrollBar> kAttributes;
  void SetPartImage(Part part, ControlState state, std::string_view description);
  Rect PartRect(Part part) const;
  void PaintPart(cairo_t* cr, Part part, const Rect& rect);

  bool horizontal_ = false;
  int line_size_ = 8;
  int thumb_min_length_ = 30;
  int range_ = 100;
  int value_ = 0;
  bool show_button1_ = true;
  bool show_button2_ = true;
  bool auto_hide_ = true;
  std::array<PartImages, kPartCount> parts_;
};

// A container whose content can be larger than itself and is scrolled, by the wheel and by its
// scroll bars (`vscrollbar`, `hscrollbar` and their styles).
class ScrollBox : public Box {
 public:
  explicit ScrollBox(std::unique_ptr<Layout> layout = nullptr);
  ~ScrollBox() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetWindow(Window* window, Box* parent) override;
  void SetPos(const Rect& rect) override;
  Control* FindControlAt(Point point) override;
  // Scrolls by a wheel turn (120 per notch); false when there is nothing to scroll.
  bool ScrollByWheel(int wheel_delta);

  Size GetScrollPos() const { return scroll_; }
  Size GetScrollRange() const { return range_; }
  void SetScrollPos(Size pos);
  ScrollBar* GetVerticalScrollBar() const { return vbar_.get(); }
  ScrollBar* GetHorizontalScrollBar() const { return hbar_.get(); }
  void EnableScrollBar(bool vertical, bool horizontal);

 protected:
  void PaintChildren(cairo_t* cr, const Rect& dirty) override;

 private:
  static const AttributeTable<ScrollBox> kAttributes;
  void PlaceScrollBars();

  std::unique_ptr<ScrollBar> vbar_;
  std::unique_ptr<ScrollBar> hbar_;
  Rect bar_padding_;
  int vscroll_unit_ = 30;
  int hscroll_unit_ = 30;
  bool bar_float_ = true;
  bool hold_end_ = false;
  Size scroll_;
  Size range_;
};

// The list boxes: a scrollable container of items; `ListBox` lays them one over the other,
// `HListBox` and `VListBox` in a row or a column, `TileListBox` in a grid, `VirtualListBox` top to
// bottom.
class ListBox : public ScrollBox {
 public:
  // `element` is the element name, which decides the layout.
  explicit ListBox(std::string_view element = "ListBox");
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  bool IsScrollSelect() const { return scroll_select_; }

 private:
  static const AttributeTable<ListBox> kAttributes;
  std::string type_;
  bool scroll_select_ = false;
};

class TreeView : public ListBox {
 public:
  TreeView();
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  int GetIndent() const { return indent_; }

 private:
  static const AttributeTable<TreeView> kAttributes;
  int indent_ = 0;
};

}  // namespace ui
