#pragma once

#include <memory>
#include <string_view>

#include "box.h"
#include "scroll_bar.h"
#include "scroll_bar_pair.h"

namespace ui {

// A container whose content can be larger than itself and is scrolled, by the wheel, the keyboard
// and its scroll bars (`vscrollbar`, `hscrollbar` and their styles).
class ScrollBox : public Box {
 public:
  explicit ScrollBox(std::unique_ptr<Layout> layout = nullptr);
  ~ScrollBox() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetWindow(Window* window, Box* parent) override;
  void SetPos(const Rect& rect) override;
  // The scroll bars are parts of the box rather than children: the mouse reaches them first, whatever
  // `mousechild` says.
  Control* FindControlAt(Point point) override;
  void HandleEvent(const EventArgs& args) override;
  // Scrolls by a wheel turn (120 per notch); false when there is nothing to scroll.
  bool ScrollByWheel(int wheel_delta) override;
  // Arrows scroll a step, Page Up/Down a view, Home/End to the ends; false for other keys.
  bool ScrollByKey(Key key);

  Size GetScrollPos() const { return scroll_; }
  Size GetScrollRange() const { return range_; }
  void SetScrollPos(Size pos);
  ScrollBar* GetVerticalScrollBar() const { return bars_.vertical(); }
  ScrollBar* GetHorizontalScrollBar() const { return bars_.horizontal(); }
  void EnableScrollBar(bool vertical, bool horizontal);

 protected:
  void PaintChildren(cairo_t* cr, const Rect& dirty) override;
  // The part of the box the content shows in: without the bars when they do not float.
  const Rect& GetViewRect() const { return view_; }
  // The size of the content for the view: along a scrolling axis what it needs, along the others the
  // view's. Lists that make their items themselves answer from their rows.
  virtual Size MeasureContent(const Rect& view);
  // Places the content (`content` big) for the current scroll position.
  virtual void ArrangeContent(const Rect& view, Size content);

 private:
  static const AttributeTable<ScrollBox> kAttributes;
  static void SetScrollUnit(int& unit, std::string_view value);
  void PlaceScrollBars();

  ScrollBarPair bars_;
  Rect bar_padding_;
  int vscroll_unit_ = 30;
  int hscroll_unit_ = 30;
  bool bar_float_ = true;
  bool hold_end_ = false;
  Rect view_;
  Size scroll_;
  Size range_;
};

}  // namespace ui
