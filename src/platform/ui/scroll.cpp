#include "scroll.h"

#include <cairo.h>

#include <algorithm>

#include "image.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {
namespace {

constexpr int kBarThickness = 16;
}  // namespace

// --- ScrollBar -------------------------------------------------------------------------------------

ScrollBar::ScrollBar() { ApplyElementDefaults("ScrollBar"); }
ScrollBar::~ScrollBar() = default;

std::string_view ScrollBar::GetType() const { return "ScrollBar"; }

const AttributeTable<ScrollBar> ScrollBar::kAttributes{
    skin::attributes::kScrollBar,
    {
        {"button1*image",
         [](ScrollBar& b, std::string_view v, ControlState state) { b.SetPartImage(kButton1, state, v); }},
        {"button2*image",
         [](ScrollBar& b, std::string_view v, ControlState state) { b.SetPartImage(kButton2, state, v); }},
        {"thumb*image",
         [](ScrollBar& b, std::string_view v, ControlState state) { b.SetPartImage(kThumb, state, v); }},
        {"rail*image",
         [](ScrollBar& b, std::string_view v, ControlState state) { b.SetPartImage(kRail, state, v); }},
        {"bk*image",
         [](ScrollBar& b, std::string_view v, ControlState state) { b.SetPartImage(kBackground, state, v); }},
        {"hor", [](ScrollBar& b, std::string_view v) { b.SetHorizontal(skin::ParseBool(v)); }},
        {"linesize", [](ScrollBar& b, std::string_view v) { b.line_size_ = skin::ParseInt(v); }},
        {"thumbminlength", [](ScrollBar& b, std::string_view v) { b.thumb_min_length_ = skin::ParseInt(v); }},
        {"range", [](ScrollBar& b, std::string_view v) { b.SetScrollRange(skin::ParseInt(v)); }},
        {"value", [](ScrollBar& b, std::string_view v) { b.SetScrollPos(skin::ParseInt(v)); }},
        {"showbutton1", [](ScrollBar& b, std::string_view v) { b.show_button1_ = skin::ParseBool(v); }},
        {"showbutton2", [](ScrollBar& b, std::string_view v) { b.show_button2_ = skin::ParseBool(v); }},
        {"autohidescroll", [](ScrollBar& b, std::string_view v) { b.auto_hide_ = skin::ParseBool(v); }},
    }};

void ScrollBar::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Control::SetAttribute(name, value);
}

void ScrollBar::SetPartImage(Part part, ControlState state, std::string_view description) {
  SetImageSlot(parts_[static_cast<size_t>(part)][static_cast<size_t>(state)], description);
  Invalidate();
}

void ScrollBar::SetHorizontal(bool horizontal) {
  if (horizontal == horizontal_) return;
  horizontal_ = horizontal;
  // The thickness goes with the direction.
  int width = GetFixedWidth();
  SetFixedWidth(GetFixedHeight());
  SetFixedHeight(width);
}

void ScrollBar::SetScrollRange(int range) {
  range_ = std::max(0, range);
  value_ = std::clamp(value_, 0, range_);
  Invalidate();
}

void ScrollBar::SetScrollPos(int value) {
  value = std::clamp(value, 0, range_);
  if (value == value_) return;
  value_ = value;
  Invalidate();
}

Rect ScrollBar::PartRect(Part part) const {
  const Rect& rect = GetPos();
  int thickness = horizontal_ ? rect.Height() : rect.Width();
  int length = horizontal_ ? rect.Width() : rect.Height();
  int button1 = show_button1_ ? std::min(thickness, length / 2) : 0;
  int button2 = show_button2_ ? std::min(thickness, length / 2) : 0;
  auto along = [&](int start, int end) {
    return horizontal_ ? Rect{rect.left + start, rect.top, rect.left + end, rect.bottom}
                       : Rect{rect.left, rect.top + start, rect.right, rect.top + end};
  };
  switch (part) {
    case kButton1:
      return along(0, button1);
    case kButton2:
      return along(length - button2, length);
    case kRail:
      return along(button1, length - button2);
    case kThumb: {
      int track = std::max(0, length - button1 - button2);
      // The thumb shows how much of the content is in view: a track's worth per page.
      int thumb = range_ > 0 ? std::max(std::min(thumb_min_length_, track), track * track / (track + range_)) : track;
      int offset = range_ > 0 ? (track - thumb) * value_ / range_ : 0;
      return along(button1 + offset, button1 + offset + thumb);
    }
    case kBackground:
    case kPartCount:
      break;
  }
  return rect;
}

void ScrollBar::PaintPart(cairo_t* cr, Part part, const Rect& rect) {
  PartImages& images = parts_[static_cast<size_t>(part)];
  PaintStateLayer([&](ControlState state, int alpha) {
    std::unique_ptr<Image>& image = images[static_cast<size_t>(state)];
    if (!image) return false;
    if (!DrawImageIn(cr, *image, rect, alpha) && image->failed()) image.reset();
    return image != nullptr;
  });
}

void ScrollBar::PaintStateImages(cairo_t* cr) {
  Control::PaintStateImages(cr);
  PaintPart(cr, kBackground, GetPos());
  if (show_button1_) PaintPart(cr, kButton1, PartRect(kButton1));
  if (show_button2_) PaintPart(cr, kButton2, PartRect(kButton2));
  PaintPart(cr, kRail, PartRect(kRail));
  if (range_ > 0) PaintPart(cr, kThumb, PartRect(kThumb));
}

Rect ScrollBar::GetThumbRect() const { return PartRect(kThumb); }

// --- ScrollBox -------------------------------------------------------------------------------------

ScrollBox::ScrollBox(std::unique_ptr<Layout> layout) : Box(std::move(layout)) {}
ScrollBox::~ScrollBox() = default;

std::string_view ScrollBox::GetType() const { return "ScrollBox"; }

const AttributeTable<ScrollBox> ScrollBox::kAttributes{
    skin::attributes::kScrollBox,
    {
        {"vscrollbar",
         [](ScrollBox& b, std::string_view v) { b.EnableScrollBar(skin::ParseBool(v), b.hbar_ != nullptr); }},
        {"vscrollbarstyle",
         [](ScrollBox& b, std::string_view v) {
           b.EnableScrollBar(true, b.hbar_ != nullptr);
           b.vbar_->ApplyAttributeList(v);
         }},
        {"hscrollbar",
         [](ScrollBox& b, std::string_view v) { b.EnableScrollBar(b.vbar_ != nullptr, skin::ParseBool(v)); }},
        {"hscrollbarstyle",
         [](ScrollBox& b, std::string_view v) {
           b.EnableScrollBar(b.vbar_ != nullptr, true);
           b.hbar_->ApplyAttributeList(v);
         }},
        {"scrollbarpadding", [](ScrollBox& b, std::string_view v) { b.bar_padding_ = skin::ParseRect(v); }},
        {"vscrollunit", [](ScrollBox& b, std::string_view v) { b.vscroll_unit_ = skin::ParseInt(v); }},
        {"hscrollunit", [](ScrollBox& b, std::string_view v) { b.hscroll_unit_ = skin::ParseInt(v); }},
        {"scrollbarfloat", [](ScrollBox& b, std::string_view v) { b.bar_float_ = skin::ParseBool(v); }},
        {"holdend", [](ScrollBox& b, std::string_view v) { b.hold_end_ = skin::ParseBool(v); }},
    }};

void ScrollBox::SetAttribute(std::string_view name, std::string_view value) {
  // Every scroll setting can move the bars and the content.
  if (kAttributes.Apply(*this, name, value)) {
    Arrange();
  } else {
    Box::SetAttribute(name, value);
  }
}

void ScrollBox::EnableScrollBar(bool vertical, bool horizontal) {
  if (vertical && !vbar_) {
    vbar_ = std::make_unique<ScrollBar>();
    vbar_->SetWindow(GetWindow(), this);
  } else if (!vertical && vbar_) {
    if (Window* window = GetWindow()) window->ForgetControl(vbar_.get());
    vbar_.reset();
  }
  if (horizontal && !hbar_) {
    hbar_ = std::make_unique<ScrollBar>();
    hbar_->SetHorizontal(true);
    hbar_->SetWindow(GetWindow(), this);
  } else if (!horizontal && hbar_) {
    if (Window* window = GetWindow()) window->ForgetControl(hbar_.get());
    hbar_.reset();
  }
  Arrange();
}

void ScrollBox::SetWindow(Window* window, Box* parent) {
  Box::SetWindow(window, parent);
  if (vbar_) vbar_->SetWindow(window, this);
  if (hbar_) hbar_->SetWindow(window, this);
}

void ScrollBox::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  Rect view = rect;
  if (!bar_float_) {
    if (vbar_) view.right -= kBarThickness;
    if (hbar_) view.bottom -= kBarThickness;
  }
  // Along a scrolling axis the content takes what it needs; along the others, the view.
  Size measured = GetLayout().Measure(*this, Size{hbar_ ? 99999 : view.Width(), vbar_ ? 99999 : view.Height()});
  Size content{hbar_ ? std::max(measured.cx, view.Width()) : view.Width(),
               vbar_ ? std::max(measured.cy, view.Height()) : view.Height()};
  Size old_range = range_;
  range_ = Size{content.cx - view.Width(), content.cy - view.Height()};
  // A box held at its end stays there as its content grows.
  if (hold_end_ && scroll_.cy == old_range.cy) scroll_.cy = range_.cy;
  if (hold_end_ && scroll_.cx == old_range.cx) scroll_.cx = range_.cx;
  scroll_.cx = std::clamp(scroll_.cx, 0, range_.cx);
  scroll_.cy = std::clamp(scroll_.cy, 0, range_.cy);
  GetLayout().Arrange(*this, Rect::FromXYWH(view.left - scroll_.cx, view.top - scroll_.cy, content.cx, content.cy));
  PlaceScrollBars();
}

void ScrollBox::PlaceScrollBars() {
  const Rect& rect = GetPos();
  Rect area = rect.Deflate(bar_padding_);
  if (vbar_) {
    vbar_->SetScrollRange(range_.cy);
    vbar_->SetScrollPos(scroll_.cy);
    vbar_->SetPos(Rect{area.right - kBarThickness, area.top, area.right, area.bottom - (hbar_ ? kBarThickness : 0)});
    vbar_->SetVisible(range_.cy > 0 || !vbar_->IsAutoHide());
  }
  if (hbar_) {
    hbar_->SetScrollRange(range_.cx);
    hbar_->SetScrollPos(scroll_.cx);
    hbar_->SetPos(Rect{area.left, area.bottom - kBarThickness, area.right - (vbar_ ? kBarThickness : 0), area.bottom});
    hbar_->SetVisible(range_.cx > 0 || !hbar_->IsAutoHide());
  }
}

void ScrollBox::SetScrollPos(Size pos) {
  pos.cx = std::clamp(pos.cx, 0, range_.cx);
  pos.cy = std::clamp(pos.cy, 0, range_.cy);
  if (pos == scroll_) return;
  scroll_ = pos;
  SetPos(GetPos());
  Invalidate();
  FireEvent(EventType::kScrollChange);
}

bool ScrollBox::ScrollByWheel(int wheel_delta) {
  int steps = wheel_delta / 120;
  if (steps == 0) steps = wheel_delta > 0 ? 1 : -1;
  Size before = scroll_;
  if (range_.cy > 0) {
    SetScrollPos(Size{scroll_.cx, scroll_.cy - steps * vscroll_unit_});
  } else if (range_.cx > 0) {
    SetScrollPos(Size{scroll_.cx - steps * hscroll_unit_, scroll_.cy});
  }
  return scroll_ != before;
}

Control* ScrollBox::FindControlAt(Point point) {
  if (!IsVisible() || !GetPos().Contains(point)) return nullptr;
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (bar && bar->IsVisible() && bar->GetPos().Contains(point)) return bar;
  }
  return Box::FindControlAt(point);
}

void ScrollBox::PaintChildren(cairo_t* cr, const Rect& dirty) {
  Box::PaintChildren(cr, dirty);
  if (vbar_ && vbar_->IsVisible()) vbar_->Paint(cr, dirty);
  if (hbar_ && hbar_->IsVisible()) hbar_->Paint(cr, dirty);
}

// --- lists -----------------------------------------------------------------------------------------

namespace {

std::unique_ptr<Layout> ListLayout(std::string_view element) {
  if (element == "HListBox") return std::make_unique<HLayout>();
  if (element == "TileListBox") return std::make_unique<TileLayout>();
  if (element == "ListBox") return std::make_unique<Layout>();
  return std::make_unique<VLayout>();
}

}  // namespace

ListBox::ListBox(std::string_view element) : ScrollBox(ListLayout(element)), type_(element) {
  ApplyElementDefaults(element);
}

std::string_view ListBox::GetType() const { return type_; }

const AttributeTable<ListBox> ListBox::kAttributes{
    skin::attributes::kListBox,
    {
        {"scrollselect", [](ListBox& b, std::string_view v) { b.scroll_select_ = skin::ParseBool(v); }},
    }};

void ListBox::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) ScrollBox::SetAttribute(name, value);
}

TreeView::TreeView() : ListBox("TreeView") {}

std::string_view TreeView::GetType() const { return "TreeView"; }

const AttributeTable<TreeView> TreeView::kAttributes{
    skin::attributes::kTreeView,
    {
        {"indent", [](TreeView& t, std::string_view v) { t.indent_ = skin::ParseInt(v); }},
    }};

void TreeView::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) ListBox::SetAttribute(name, value);
}

}  // namespace ui
