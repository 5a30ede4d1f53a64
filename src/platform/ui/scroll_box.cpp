/*
 * Scrolls a Box's content by laying it out at its measured size inside a view rectangle, shifted
 * by the scroll position, with the range on each axis being the content's size less the view's.
 * SetPos does the whole update: view, range, clamping, content placement and bar placement. Bars,
 * wheel and keys all go through SetScrollPos, which reruns SetPos and fires the scroll-change
 * event. The bars belong to a ScrollBarPair, so this box hit-tests and paints them itself, above
 * the children.
 */
#include "scroll_box.h"


#include <algorithm>

#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

ScrollBox::ScrollBox(std::unique_ptr<Layout> layout)
    : Box(std::move(layout)), bars_(*this, [this](bool horizontal, int position) {
        // A bar's move changes only its own axis; the other axis keeps its current offset.
        SetScrollPos(horizontal ? Size{position, scroll_.cy} : Size{scroll_.cx, position});
      }) {}
ScrollBox::~ScrollBox() = default;

std::string_view ScrollBox::GetType() const { return "ScrollBox"; }

const AttributeTable<ScrollBox> ScrollBox::kAttributes{
    skin::attributes::kScrollBox,
    {
        {"vscrollbar",
         [](ScrollBox& b, std::string_view v) { b.EnableScrollBar(skin::ParseBool(v), b.bars_.horizontal() != nullptr); }},
        {"vscrollbarstyle",
         [](ScrollBox& b, std::string_view v) {
           // The bar is enabled first so that `vertical()` is non-null when its style list is
           // applied.
           b.EnableScrollBar(true, b.bars_.horizontal() != nullptr);
           b.bars_.vertical()->ApplyAttributeList(v);
         }},
        {"hscrollbar",
         [](ScrollBox& b, std::string_view v) { b.EnableScrollBar(b.bars_.vertical() != nullptr, skin::ParseBool(v)); }},
        {"hscrollbarstyle",
         [](ScrollBox& b, std::string_view v) {
           b.EnableScrollBar(b.bars_.vertical() != nullptr, true);
           b.bars_.horizontal()->ApplyAttributeList(v);
         }},
        {"scrollbarpadding", [](ScrollBox& b, std::string_view v) { b.bar_padding_ = skin::ParseRect(v); }},
        {"vscrollunit", [](ScrollBox& b, std::string_view v) { SetScrollUnit(b.vscroll_unit_, v); }},
        {"hscrollunit", [](ScrollBox& b, std::string_view v) { SetScrollUnit(b.hscroll_unit_, v); }},
        {"scrollbarfloat", [](ScrollBox& b, std::string_view v) { b.bar_float_ = skin::ParseBool(v); }},
        {"holdend", [](ScrollBox& b, std::string_view v) { b.hold_end_ = skin::ParseBool(v); }},
    }};

void ScrollBox::SetScrollUnit(int& unit, std::string_view value) {
  // A step of none or of a negative length would stop or turn round the wheel and the arrow keys:
  // such a value is ignored, as the lengths of the layout ignore theirs.
  int pixels = skin::ParseInt(value);
  // For example, "0" or "-5" leaves the step at its last value, 30 by default.
  if (pixels > 0) unit = pixels;
}

void ScrollBox::SetAttribute(std::string_view name, std::string_view value) {
  // Every scroll setting can move the bars and the content.
  if (kAttributes.Apply(*this, name, value)) {
    // Any table attribute triggers a new arrangement.
    Arrange();
  } else {
    Box::SetAttribute(name, value);
  }
}

void ScrollBox::EnableScrollBar(bool vertical, bool horizontal) {
  for (bool along_x : {false, true}) {
    // The box keeps the keyboard focus: its keys scroll it, and a click on a bar must not take them.
    if (ScrollBar* made = bars_.Enable(along_x, along_x ? horizontal : vertical)) made->SetNoFocus();
  }
  Arrange();
}

void ScrollBox::SetWindow(Window* window, Box* parent) {
  Box::SetWindow(window, parent);
  bars_.SetWindow(window);
}

void ScrollBox::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  view_ = rect;
  // Floating bars, the default, overlay the content; otherwise the view gives up their thickness.
  if (!bar_float_) {
    view_.right -= bars_.VerticalThickness();
    view_.bottom -= bars_.HorizontalThickness();
  }
  Size content = MeasureContent(view_);
  Size old_range = range_;
  // Content 300 tall in a 100-tall view gives a vertical range of 200.
  range_ = Size{std::max(0, content.cx - view_.Width()), std::max(0, content.cy - view_.Height())};
  // A box held at its end stays there as its content grows.
  if (hold_end_ && scroll_.cy == old_range.cy) scroll_.cy = range_.cy;
  if (hold_end_ && scroll_.cx == old_range.cx) scroll_.cx = range_.cx;
  scroll_.cx = std::clamp(scroll_.cx, 0, range_.cx);
  scroll_.cy = std::clamp(scroll_.cy, 0, range_.cy);
  ArrangeContent(view_, content);
  PlaceScrollBars();
}

Size ScrollBox::MeasureContent(const Rect& view) {
  bool across = bars_.horizontal() != nullptr;
  bool down = bars_.vertical() != nullptr;
  // Along an axis with a bar, the layout is measured against 99999 so it is not squeezed to the
  // view, and the result is never smaller than the view; an axis without a bar gets exactly the
  // view's length.
  Size measured = GetLayout().Measure(*this, Size{across ? 99999 : view.Width(), down ? 99999 : view.Height()});
  return Size{across ? std::max(measured.cx, view.Width()) : view.Width(),
              down ? std::max(measured.cy, view.Height()) : view.Height()};
}

void ScrollBox::ArrangeContent(const Rect& view, Size content) {
  // The content starts above and to the left of the view by the scroll offset; at scroll (0,50),
  // its top is 50 pixels above the view.
  GetLayout().Arrange(*this, Rect::FromXYWH(view.left - scroll_.cx, view.top - scroll_.cy, content.cx, content.cy));
}

void ScrollBox::PlaceScrollBars() {
  bars_.Update(range_, Size{view_.Width(), view_.Height()}, scroll_);
  // The bars sit in the whole box less the padding, not in the view.
  bars_.Place(GetPos().Deflate(bar_padding_));
}

void ScrollBox::SetScrollPos(Size pos) {
  pos.cx = std::clamp(pos.cx, 0, range_.cx);
  pos.cy = std::clamp(pos.cy, 0, range_.cy);
  // An unchanged position returns early, so there is no relayout or event.
  if (pos == scroll_) return;
  scroll_ = pos;
  // Rerunning SetPos on the same rectangle places the content at the new offset and updates the
  // bars.
  SetPos(GetPos());
  Invalidate();
  FireEvent(EventType::kScrollChange);
}

bool ScrollBox::ScrollByWheel(int wheel_delta) {
  int steps = WheelSteps(wheel_delta);
  Size before = scroll_;
  if (range_.cy > 0) {
    // The wheel scrolls vertically whenever there is a vertical range; it scrolls horizontally
    // only when there is not.
    SetScrollPos(Size{scroll_.cx, scroll_.cy - steps * vscroll_unit_});
  } else if (range_.cx > 0) {
    SetScrollPos(Size{scroll_.cx - steps * hscroll_unit_, scroll_.cy});
  }
  return scroll_ != before;
}

bool ScrollBox::ScrollByKey(Key key) {
  Size to = scroll_;
  switch (key) {
    case Key::kUp:
      to.cy -= vscroll_unit_;
      break;
    case Key::kDown:
      to.cy += vscroll_unit_;
      break;
    case Key::kLeft:
      to.cx -= hscroll_unit_;
      break;
    case Key::kRight:
      to.cx += hscroll_unit_;
      break;
    case Key::kPageUp:
      // A page is one view height.
      to.cy -= view_.Height();
      break;
    case Key::kPageDown:
      to.cy += view_.Height();
      break;
    case Key::kHome:
      to.cy = 0;
      break;
    case Key::kEnd:
      to.cy = range_.cy;
      break;
    default:
      return false;
  }
  Size before = scroll_;
  SetScrollPos(to);
  return scroll_ != before;
}

void ScrollBox::HandleEvent(const EventArgs& args) {
  if (args.type == EventType::kKeyDown && IsEnabled()) {
    auto alive = GetWeakFlag();
    ScrollByKey(args.key);
    // A key that scrolled can run handlers that destroy the box, so Box is not reached then.
    if (alive.expired()) return;
  }
  Box::HandleEvent(args);
}

Control* ScrollBox::FindControlAt(Point point) {
  if (!IsVisible() || !GetPos().Contains(point)) return nullptr;
  // A visible bar under the point wins over any child.
  if (ScrollBar* bar = bars_.FindAt(point)) return bar;
  return Box::FindControlAt(point);
}

void ScrollBox::PaintChildren(cairo_t* cr, const Rect& dirty) {
  // The bars are painted after the children, so they lie on top.
  Box::PaintChildren(cr, dirty);
  bars_.Paint(cr, dirty);
}

}  // namespace ui
