/*
 * Draws and drives a scroll bar, and builds scrollable boxes and lists on it. A ScrollBar splits
 * its rectangle into two end buttons, a rail and a thumb, repeats steps while a part is held, and
 * reports player moves through a scroll handler or a scroll-change event. A ScrollBox lays its
 * content out larger than its view, offsets it by the scroll position and owns optional bars whose
 * handlers call back into its SetScrollPos; SetPos recomputes the range and places the bars, and
 * SetScrollPos calls SetPos again. ListBox moves a single selection by keys and the wheel,
 * VirtualListBox shows provider rows through a recycled pool of items, and TreeView keeps each
 * node's subtree right after it in the flat list.
 */
#include "scroll.h"

#include <cairo.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "check_box.h"
#include "image.h"
#include "list_selection.h"
#include "skin/value_syntax.h"
#include "visible_rows.h"
#include "window.h"

namespace ui {
namespace {

// A held button or rail steps once at the press, then again and again after a pause, as desktop
// scroll bars do.
constexpr std::chrono::milliseconds kRepeatDelay{350};
constexpr std::chrono::milliseconds kRepeatInterval{50};

}  // namespace

// --- ScrollBar -------------------------------------------------------------------------------------

ScrollBar::ScrollBar() {
  ApplyElementDefaults("ScrollBar");
  // Read after the element defaults, so the skin's default width of a vertical bar becomes the
  // thickness used when the bar is turned horizontal.
  default_thickness_ = GetFixedWidth();
}
ScrollBar::~ScrollBar() = default;

// The step is line_size_ as written, while the scrolling code itself treats a line size below 1 as
// 1.
std::optional<native::AccessibleValue> ScrollBar::GetAccessibleValue() const {
  return native::AccessibleValue{.minimum = 0,
                                 .maximum = static_cast<double>(GetScrollRange()),
                                 .current = static_cast<double>(GetScrollPos()),
                                 .step = static_cast<double>(GetLineSize())};
}

std::string_view ScrollBar::GetType() const { return "ScrollBar"; }

// The part-image entries get a ControlState with the value, so each part keeps one image per state
// in parts_[part][state].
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
  // Names in the table stop here; only the rest reach the width and height tracking and the base
  // control.
  if (kAttributes.Apply(*this, name, value)) return;
  // A length the skin writes stays whatever the direction; the others follow it (SetHorizontal).
  if (name == "width") width_written_ = true;
  if (name == "height") height_written_ = true;
  Control::SetAttribute(name, value);
}

void ScrollBar::SetPartImage(Part part, ControlState state, std::string_view description) {
  SetImageSlot(parts_[static_cast<size_t>(part)][static_cast<size_t>(state)], description);
  Invalidate();
}

void ScrollBar::SetHorizontal(bool horizontal) {
  // Returning on no change keeps a written or already-set length from being reset.
  if (horizontal == horizontal_) return;
  horizontal_ = horizontal;
  // The default thickness goes across the bar, the stretching length along it.
  if (!width_written_) SetFixedWidth(horizontal ? kLengthStretch : default_thickness_);
  if (!height_written_) SetFixedHeight(horizontal ? default_thickness_ : kLengthStretch);
  Invalidate();
}

int ScrollBar::GetThickness() const {
  // A negative fixed length across the bar falls back to the default thickness.
  int across = horizontal_ ? GetFixedHeight() : GetFixedWidth();
  return across >= 0 ? across : default_thickness_;
}

void ScrollBar::SetScrollRange(int range) {
  // A negative range counts as 0, and the position is clamped again so a shrinking range pulls it
  // back inside.
  range_.range = std::max(0, range);
  range_.position = range_.Clamp(range_.position);
  Invalidate();
}

void ScrollBar::SetScrollPos(int value) {
  // A position set by the program fires no event and calls no handler; only ScrollByPlayer reports
  // a move.
  value = range_.Clamp(value);
  if (value == range_.position) return;
  range_.position = value;
  Invalidate();
}

void ScrollBar::SetPageSize(int page) {
  page = std::max(0, page);
  if (page == range_.page) return;
  range_.page = page;
  Invalidate();
}

// The rail lies between the two buttons, so this is the length the thumb travels along.
int ScrollBar::TrackLength() const {
  Rect rail = PartRect(kRail);
  return horizontal_ ? rail.Width() : rail.Height();
}

Rect ScrollBar::PartRect(Part part) const {
  const Rect& rect = GetPos();
  int thickness = horizontal_ ? rect.Height() : rect.Width();
  int length = horizontal_ ? rect.Width() : rect.Height();
  // A button is square but takes at most half the length. Example: a bar 16 thick and 20 long gets
  // buttons of 10 each and an empty rail.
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
      // Clamped at 0 so a bar shorter than its buttons gives the thumb helpers no negative track.
      int track = std::max(0, length - button1 - button2);
      int offset = range_.ThumbOffset(track, thumb_min_length_);
      return along(button1 + offset, button1 + offset + range_.ThumbLength(track, thumb_min_length_));
    }
    case kBackground:
    // The background, and any part not listed, covers the whole bar.
    case kPartCount:
      break;
  }
  return rect;
}

ScrollBar::Part ScrollBar::PartAt(Point point) const {
  if (!GetPos().Contains(point)) return kNoPart;
  // The thumb lies over the rail, so it is tested first; it only counts while there is a range,
  // the same rule painting uses.
  if (range_.range > 0 && PartRect(kThumb).Contains(point)) return kThumb;
  if (show_button1_ && PartRect(kButton1).Contains(point)) return kButton1;
  if (show_button2_ && PartRect(kButton2).Contains(point)) return kButton2;
  if (PartRect(kRail).Contains(point)) return kRail;
  return kNoPart;
}

void ScrollBar::SetHotPart(Part part) {
  if (part == hot_part_) return;
  hot_part_ = part;
  Invalidate();
}

void ScrollBar::HandleEvent(const EventArgs& args) {
  // live gates mouse work; keys below need only the enabled state, and release is never gated.
  bool live = IsEnabled() && IsMouseEnabled();
  // Scrolling may run handlers that destroy this bar, so the weak flag is checked before the base
  // handler runs.
  auto alive = GetWeakFlag();
  switch (args.type) {
    case EventType::kMouseEnter:
    case EventType::kMouseMove:
      last_mouse_ = args.mouse;
      if (!live) break;
      if (pressed_part_ == kThumb) {
        // The offset from the press point is applied to the position held at the press, so the
        // thumb follows the mouse without adding up rounding.
        int delta = AlongBar(args.mouse) - AlongBar(press_point_);
        ScrollByPlayer(range_.DragPosition(drag_from_, delta, TrackLength(), thumb_min_length_));
      } else if (pressed_part_ == kNoPart) {
        // While a part is held it keeps its highlight; hover only moves when nothing is pressed.
        SetHotPart(PartAt(args.mouse));
      }
      break;
    case EventType::kMouseLeave:
      if (pressed_part_ == kNoPart) SetHotPart(kNoPart);
      break;
    case EventType::kButtonDown:
    case EventType::kDoubleClick:
      // A double click counts as a second press, so quick clicks on a button step twice.
      if (live && args.button == 1) Press(args.mouse);
      break;
    case EventType::kButtonUp:
      Release(args.mouse);
      break;
    case EventType::kScrollWheel:
      // Inside a scrollable container the container takes the turn.
      if (live && !scroll_handler_) ScrollByPlayer(range_.position - WheelSteps(args.wheel_delta) * std::max(1, line_size_));
      break;
    case EventType::kKeyDown:
      if (IsEnabled()) HandleKey(args.key);
      break;
    default:
      break;
  }
  // Skipped when a handler above destroyed the bar.
  if (!alive.expired()) Control::HandleEvent(args);
}

// Records the pressed part, the press point and the position at the press, which thumb dragging
// measures from.
void ScrollBar::Press(Point point) {
  Part part = PartAt(point);
  pressed_part_ = part;
  press_point_ = last_mouse_ = point;
  drag_from_ = range_.position;
  Invalidate();
  // The thumb and empty space do not step or repeat; only buttons and the rail do.
  if (part != kButton1 && part != kButton2 && part != kRail) return;
  auto alive = GetWeakFlag();
  StepHeldPart();
  // The first step may have run a handler that destroyed the bar or cancelled the press; no repeat
  // is then scheduled.
  if (alive.expired() || pressed_part_ != part) return;
  // One wait of kRepeatDelay, then steps every kRepeatInterval until Release or CancelPress stops
  // the timer.
  repeat_.StartOnce(kRepeatDelay, [this] { repeat_.Start(kRepeatInterval, [this] { StepHeldPart(); }); });
}

void ScrollBar::Release(Point point) {
  // Stopped even when nothing is pressed, so no repeat outlives a release.
  repeat_.Stop();
  if (pressed_part_ == kNoPart) return;
  pressed_part_ = kNoPart;
  // The highlight goes to whatever part is under the mouse at release.
  hot_part_ = PartAt(point);
  Invalidate();
}

void ScrollBar::CancelPress() {
  repeat_.Stop();
  pressed_part_ = hot_part_ = kNoPart;
}

void ScrollBar::SetEnabled(bool enabled) {
  // A disabled bar drops its press so its repeat timer stops.
  if (!enabled) CancelPress();
  Control::SetEnabled(enabled);
}

void ScrollBar::OnVisibilityChanged(bool visible) {
  // A hidden bar likewise drops its press and repeat.
  if (!visible) CancelPress();
  Control::OnVisibilityChanged(visible);
}

void ScrollBar::StepHeldPart() {
  // A held part whose mouse has wandered off waits for it to come back.
  if (!PartRect(pressed_part_).Contains(last_mouse_)) return;
  int line = std::max(1, line_size_);
  switch (pressed_part_) {
    case kButton1:
      ScrollByPlayer(range_.position - line);
      break;
    case kButton2:
      ScrollByPlayer(range_.position + line);
      break;
    case kRail: {
      // Pages towards the mouse until the thumb reaches it.
      Rect thumb = PartRect(kThumb);
      int at = AlongBar(last_mouse_);
      int page = range_.PageStep(TrackLength());
      // Above or left of the thumb pages back, at or past its far edge pages on, and with the
      // mouse over the thumb nothing happens, so held paging stops once the thumb reaches the
      // mouse.
      if (at < AlongBar(thumb.TopLeft())) {
        ScrollByPlayer(range_.position - page);
      } else if (at >= (horizontal_ ? thumb.right : thumb.bottom)) {
        ScrollByPlayer(range_.position + page);
      }
      break;
    }
    default:
      break;
  }
}

void ScrollBar::HandleKey(unsigned key) {
  int line = std::max(1, line_size_);
  // The page step comes from range_ and the current track length.
  int page = range_.PageStep(TrackLength());
  switch (key) {
    case GDK_KEY_Up:
    case GDK_KEY_Left:
      ScrollByPlayer(range_.position - line);
      return;
    case GDK_KEY_Down:
    case GDK_KEY_Right:
      ScrollByPlayer(range_.position + line);
      return;
    case GDK_KEY_Page_Up:
      ScrollByPlayer(range_.position - page);
      return;
    case GDK_KEY_Page_Down:
      ScrollByPlayer(range_.position + page);
      return;
    case GDK_KEY_Home:
      ScrollByPlayer(0);
      return;
    case GDK_KEY_End:
      // Passing the full range lets the clamp in ScrollByPlayer land on the last position.
      ScrollByPlayer(range_.range);
      return;
    default:
      return;
  }
}

// Clamps, stores and repaints, then reports either to the scroll handler or as an event, never
// both; an unchanged position reports nothing.
void ScrollBar::ScrollByPlayer(int position) {
  position = range_.Clamp(position);
  if (position == range_.position) return;
  range_.position = position;
  Invalidate();
  if (scroll_handler_) {
    // The handler is called through a copy, so it stays alive while it runs even if the call
    // replaces scroll_handler_.
    std::function<void(int)> handler = scroll_handler_;
    handler(position);
  } else {
    FireEvent(EventType::kScrollChange);
  }
}

void ScrollBar::PaintPart(cairo_t* cr, Part part, const Rect& rect) {
  PartImages& images = parts_[static_cast<size_t>(part)];
  auto draw = [&](ControlState state, int alpha) {
    std::unique_ptr<Image>& image = images[static_cast<size_t>(state)];
    // An image that fails to draw and reports itself failed is dropped, so later paints do not try
    // it again.
    if (image && !DrawImageIn(cr, *image, rect, alpha) && image->failed()) image.reset();
  };
  // The background shows the whole bar's state; buttons, rail and thumb each their own.
  if (part == kBackground) {
    // The background follows the state of the whole bar.
    PaintStateLayer(draw);
    return;
  }
  // Every other part is drawn pressed or hot from its own part, not from the bar's state.
  PaintPartStateLayer(part == pressed_part_, part == hot_part_, draw);
}

void ScrollBar::PaintStateImages(cairo_t* cr) {
  Control::PaintStateImages(cr);
  // Painted back to front: background, buttons, rail, then the thumb on top, which is only drawn
  // while there is a range.
  PaintPart(cr, kBackground, GetPos());
  if (show_button1_) PaintPart(cr, kButton1, PartRect(kButton1));
  if (show_button2_) PaintPart(cr, kButton2, PartRect(kButton2));
  PaintPart(cr, kRail, PartRect(kRail));
  if (range_.range > 0) PaintPart(cr, kThumb, PartRect(kThumb));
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
           // A style turns its bar on first, so the bar exists to take the attribute list.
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
        {"vscrollunit", [](ScrollBox& b, std::string_view v) { SetScrollUnit(b.vscroll_unit_, v); }},
        {"hscrollunit", [](ScrollBox& b, std::string_view v) { SetScrollUnit(b.hscroll_unit_, v); }},
        {"scrollbarfloat", [](ScrollBox& b, std::string_view v) { b.bar_float_ = skin::ParseBool(v); }},
        {"holdend", [](ScrollBox& b, std::string_view v) { b.hold_end_ = skin::ParseBool(v); }},
    }};

void ScrollBox::SetScrollUnit(int& unit, std::string_view value) {
  // A step of none or of a negative length would stop or turn round the wheel and the arrow keys:
  // such a value is ignored, as the lengths of the layout ignore theirs.
  int pixels = skin::ParseInt(value);
  if (pixels > 0) unit = pixels;
}

void ScrollBox::SetAttribute(std::string_view name, std::string_view value) {
  // Every scroll setting can move the bars and the content.
  if (kAttributes.Apply(*this, name, value)) {
    // Only settings from this table force a new arrangement; others go to the box.
    Arrange();
  } else {
    Box::SetAttribute(name, value);
  }
}

void ScrollBox::EnableScrollBar(bool vertical, bool horizontal) {
  // The bars are owned by this box through unique_ptr, so the handler's captured this outlives
  // each bar.
  auto make_bar = [this](bool along_x) {
    auto bar = std::make_unique<ScrollBar>();
    bar->SetHorizontal(along_x);
    // The box keeps the keyboard focus: its keys scroll it, and a click on a bar must not take them.
    bar->SetNoFocus();
    bar->SetScrollHandler([this, along_x](int position) {
      // A bar moves only its own axis and keeps the other offset.
      SetScrollPos(along_x ? Size{position, scroll_.cy} : Size{scroll_.cx, position});
    });
    // The bar joins the window with this box as parent, though it is not among the box's items.
    bar->SetWindow(GetWindow(), this);
    return bar;
  };
  if (vertical && !vbar_) {
    vbar_ = make_bar(false);
  } else if (!vertical && vbar_) {
    // The window forgets the bar before it is destroyed.
    if (Window* window = GetWindow()) window->ForgetControl(vbar_.get());
    vbar_.reset();
  }
  if (horizontal && !hbar_) {
    hbar_ = make_bar(true);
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
  // Control::SetPos rather than the box's: the content is placed by ArrangeContent, offset by the
  // scroll.
  Control::SetPos(rect);
  view_ = rect;
  // Floating bars lie over the content, so they take no room from the view.
  if (!bar_float_) {
    if (vbar_) view_.right -= vbar_->GetThickness();
    if (hbar_) view_.bottom -= hbar_->GetThickness();
  }
  Size content = MeasureContent(view_);
  Size old_range = range_;
  // Example: content 500 high in a view 300 high gives a vertical range of 200; content smaller
  // than the view gives 0.
  range_ = Size{std::max(0, content.cx - view_.Width()), std::max(0, content.cy - view_.Height())};
  // A box held at its end stays there as its content grows.
  if (hold_end_ && scroll_.cy == old_range.cy) scroll_.cy = range_.cy;
  if (hold_end_ && scroll_.cx == old_range.cx) scroll_.cx = range_.cx;
  // Clamped last, so a shrinking content pulls the scroll back inside.
  scroll_.cx = std::clamp(scroll_.cx, 0, range_.cx);
  scroll_.cy = std::clamp(scroll_.cy, 0, range_.cy);
  ArrangeContent(view_, content);
  PlaceScrollBars();
}

Size ScrollBox::MeasureContent(const Rect& view) {
  // An axis with a bar is measured as if nearly unbounded; an axis without one is held to the
  // view, so content fits it there.
  Size measured = GetLayout().Measure(*this, Size{hbar_ ? 99999 : view.Width(), vbar_ ? 99999 : view.Height()});
  // Along a scrolling axis the content is at least the view's size; without a bar it is exactly
  // the view's.
  return Size{hbar_ ? std::max(measured.cx, view.Width()) : view.Width(),
              vbar_ ? std::max(measured.cy, view.Height()) : view.Height()};
}

void ScrollBox::ArrangeContent(const Rect& view, Size content) {
  // Example: a vertical scroll of 40 puts the content's top 40 pixels above the view's top.
  GetLayout().Arrange(*this, Rect::FromXYWH(view.left - scroll_.cx, view.top - scroll_.cy, content.cx, content.cy));
}

void ScrollBox::PlaceScrollBars() {
  // Bars sit inside the padding, each against the far edge of the box.
  Rect area = GetPos().Deflate(bar_padding_);
  int vthick = vbar_ ? vbar_->GetThickness() : 0;
  int hthick = hbar_ ? hbar_->GetThickness() : 0;
  if (vbar_) {
    vbar_->SetScrollRange(range_.cy);
    vbar_->SetPageSize(view_.Height());
    vbar_->SetScrollPos(scroll_.cy);
    // The vertical bar stops above the horizontal one, and the horizontal bar stops short of the
    // vertical, so they do not overlap in the corner.
    vbar_->SetPos(Rect{area.right - vthick, area.top, area.right, area.bottom - hthick});
    // An auto-hide bar shows only while there is something to scroll.
    vbar_->SetVisible(range_.cy > 0 || !vbar_->IsAutoHide());
  }
  if (hbar_) {
    hbar_->SetScrollRange(range_.cx);
    hbar_->SetPageSize(view_.Width());
    hbar_->SetScrollPos(scroll_.cx);
    hbar_->SetPos(Rect{area.left, area.bottom - hthick, area.right - vthick, area.bottom});
    hbar_->SetVisible(range_.cx > 0 || !hbar_->IsAutoHide());
  }
}

// Clamps both axes, then SetPos(GetPos()) rearranges the content and updates the bars before the
// event fires.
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
  // The wheel scrolls vertically when it can, else horizontally; the result says whether anything
  // moved, so a caller can tell if the turn was used.
  int steps = WheelSteps(wheel_delta);
  Size before = scroll_;
  if (range_.cy > 0) {
    SetScrollPos(Size{scroll_.cx, scroll_.cy - steps * vscroll_unit_});
  } else if (range_.cx > 0) {
    SetScrollPos(Size{scroll_.cx - steps * hscroll_unit_, scroll_.cy});
  }
  return scroll_ != before;
}

// Arrows step by the scroll units, pages by the view height, and Home and End reach only the
// vertical ends; other keys return false without scrolling.
bool ScrollBox::ScrollByKey(unsigned key) {
  Size to = scroll_;
  switch (key) {
    case GDK_KEY_Up:
      to.cy -= vscroll_unit_;
      break;
    case GDK_KEY_Down:
      to.cy += vscroll_unit_;
      break;
    case GDK_KEY_Left:
      to.cx -= hscroll_unit_;
      break;
    case GDK_KEY_Right:
      to.cx += hscroll_unit_;
      break;
    case GDK_KEY_Page_Up:
      to.cy -= view_.Height();
      break;
    case GDK_KEY_Page_Down:
      to.cy += view_.Height();
      break;
    case GDK_KEY_Home:
      to.cy = 0;
      break;
    case GDK_KEY_End:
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
  // Keys scroll before the box's own handling; a handler that destroys the box ends the event
  // here.
  if (args.type == EventType::kKeyDown && IsEnabled()) {
    auto alive = GetWeakFlag();
    ScrollByKey(args.key);
    if (alive.expired()) return;
  }
  Box::HandleEvent(args);
}

// Bars are tested before the content, so a click over a bar never reaches an item under it.
Control* ScrollBox::FindControlAt(Point point) {
  if (!IsVisible() || !GetPos().Contains(point)) return nullptr;
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (bar && bar->IsVisible() && bar->GetPos().Contains(point)) return bar;
  }
  return Box::FindControlAt(point);
}

void ScrollBox::PaintChildren(cairo_t* cr, const Rect& dirty) {
  // Bars are painted after the children, over any content beneath them.
  Box::PaintChildren(cr, dirty);
  if (vbar_ && vbar_->IsVisible()) vbar_->Paint(cr, dirty);
  if (hbar_ && hbar_->IsVisible()) hbar_->Paint(cr, dirty);
}

// --- lists -----------------------------------------------------------------------------------------

namespace {

// The element name picks the layout; any name not listed, as VirtualListBox and TreeView, gets a
// vertical layout.
std::unique_ptr<Layout> ListLayout(std::string_view element) {
  if (element == "HListBox") return std::make_unique<HLayout>();
  if (element == "TileListBox") return std::make_unique<TileLayout>();
  if (element == "ListBox") return std::make_unique<Layout>();
  return std::make_unique<VLayout>();
}

}  // namespace

// type_ holds the element name, read by GetType and by the key and page rules below.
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

void ListBox::HandleEvent(const EventArgs& args) {
  // Keys skip ScrollBox::HandleEvent, since HandleListKey already falls back to scrolling and the
  // view would move twice.
  if (args.type != EventType::kKeyDown || !IsEnabled()) {
    ScrollBox::HandleEvent(args);
    return;
  }
  auto alive = GetWeakFlag();
  HandleListKey(args);
  if (!alive.expired()) Box::HandleEvent(args);
}

bool ListBox::HandleListKey(const EventArgs& args) {
  if (!IsEnabled()) return false;
  int current = GetCurSel();
  int target = RowAfterKey(current, args.key);
  auto alive = GetWeakFlag();
  // A move to a new row succeeds only if SelectItem accepts the target.
  if (target >= 0 && target != current && SelectItem(target)) return true;
  // Keys the selection has no use for (or a list with nothing to select) move the view.
  return !alive.expired() && ScrollByKey(args.key);
}

// Gives the signed number of rows a key moves. A vertical list moves on Up and Down, a horizontal
// one on Left and Right, and a grid on all four, with Up and Down a whole row of columns away.
// Example: a grid of 4 columns moves +4 on Down. Home and End give a step as long as the whole
// list.
int ListBox::RowsForKey(unsigned key) const {
  bool row_of_items = type_ == "HListBox";
  bool grid = type_ == "TileListBox";
  int columns = grid ? static_cast<TileLayout&>(GetLayout()).columns() : 1;
  switch (key) {
    case GDK_KEY_Up:
      return row_of_items ? 0 : -columns;
    case GDK_KEY_Down:
      return row_of_items ? 0 : columns;
    case GDK_KEY_Left:
      return row_of_items || grid ? -1 : 0;
    case GDK_KEY_Right:
      return row_of_items || grid ? 1 : 0;
    case GDK_KEY_Page_Up:
      // Pages in a grid count whole rows of columns.
      return -PageRows() * columns;
    case GDK_KEY_Page_Down:
      return PageRows() * columns;
    case GDK_KEY_Home:
      return -std::max(1, RowCount());
    case GDK_KEY_End:
      return std::max(1, RowCount());
    default:
      return 0;
  }
}

int ListBox::RowAfterKey(int from, unsigned key) const {
  int rows = RowsForKey(key);
  if (rows == 0) return from;
  // A plain list moves over its rows directly.
  if (type_ != "TileListBox") {
    return MoveSelection(from, rows, RowCount(), [this](int row) { return IsSelectableRow(row); });
  }
  // A grid moves over the cells shown: a hidden item has none, so a column lies `columns` cells
  // away, however many hidden children lie between.
  std::vector<int> cells;  // the row of each cell
  for (int row = 0; row < GetCount(); ++row) {
    Control* item = GetItemAt(row);
    if (item->IsVisible() && !item->IsFloat()) cells.push_back(row);
  }
  auto at = std::find(cells.begin(), cells.end(), from);
  // A current row that has no cell starts the move from -1.
  int from_cell = at == cells.end() ? -1 : static_cast<int>(at - cells.begin());
  int cell = MoveSelection(from_cell, rows, static_cast<int>(cells.size()),
                           [&](int candidate) { return IsSelectableRow(cells[static_cast<size_t>(candidate)]); });
  // No move, or no cell found, leaves the row where it was.
  return cell < 0 || cell == from_cell ? from : cells[static_cast<size_t>(cell)];
}

bool ListBox::MoveSelectionBy(int rows) {
  int current = GetCurSel();
  // Used by the wheel; false when the selection cannot or does not move.
  int target = MoveSelection(current, rows, RowCount(), [this](int row) { return IsSelectableRow(row); });
  if (target < 0 || target == current) return false;
  return SelectItem(target);
}

bool ListBox::ScrollByWheel(int wheel_delta) {
  if (!scroll_select_) return ScrollBox::ScrollByWheel(wheel_delta);
  // A turn away from the player goes up the list.
  return MoveSelectionBy(-WheelSteps(wheel_delta));
}

// The first selected list element wins; -1 when none is selected.
int ListBox::GetCurSel() const {
  for (int row = 0; row < GetCount(); ++row) {
    auto* item = dynamic_cast<ListContainerElement*>(GetItemAt(row));
    if (item && item->IsSelected()) return row;
  }
  return -1;
}

bool ListBox::IsSelectableRow(int row) const {
  Control* item = GetItemAt(row);
  return dynamic_cast<ListContainerElement*>(item) && item->IsVisible() && item->IsEnabled();
}

bool ListBox::SelectItem(int row) {
  if (!IsSelectableRow(row)) return false;
  auto* item = static_cast<ListContainerElement*>(GetItemAt(row));
  auto alive = GetWeakFlag();
  auto item_alive = item->GetWeakFlag();
  // Selecting may run handlers that destroy the list or the item; neither is touched after that.
  item->Selected(true, true);
  if (alive.expired() || item_alive.expired()) return true;
  // The index is looked up again, as the handlers may have moved the item.
  EnsureRowVisible(GetItemIndex(item));
  return true;
}

// Keeps one selection: every other selected element is unselected. They are gathered first because
// unselect handlers may change the children.
void ListBox::OnItemSelected(ListContainerElement* item) {
  std::vector<ListContainerElement*> others;
  for (const auto& child : items()) {
    auto* other = dynamic_cast<ListContainerElement*>(child.get());
    if (other && other != item && other->IsSelected()) others.push_back(other);
  }
  auto alive = GetWeakFlag();
  for (ListContainerElement* other : others) {
    // An unselect handler may have removed the rest.
    if (alive.expired() || GetItemIndex(other) < 0) return;
    other->Selected(false, true);
  }
}

void ListBox::OnChildAdded(Control* child) {
  // An item written selected in the skin becomes the list's selection.
  auto* item = dynamic_cast<ListContainerElement*>(child);
  if (item && item->IsSelected()) OnItemSelected(item);
}

int ListBox::PageRows() const {
  int current = GetCurSel();
  // The selected item, else the first, stands for every item's length.
  Control* sample = GetItemAt(current >= 0 ? current : 0);
  if (!sample) return 1;
  bool across = type_ == "HListBox";
  int item = across ? sample->GetPos().Width() : sample->GetPos().Height();
  int view = across ? GetViewRect().Width() : GetViewRect().Height();
  // Example: a view 300 high with items 40 high gives 7 rows a page; a zero length gives 1.
  return item > 0 ? std::max(1, view / item) : 1;
}

void ListBox::EnsureRowVisible(int row) {
  // Layout is flushed first, so the item's position is current after earlier changes.
  if (Window* window = GetWindow()) window->FlushLayout();
  Control* item = GetItemAt(row);
  if (!item) return;
  const Rect& view = GetViewRect();
  const Rect& at = item->GetPos();
  Size scroll = GetScrollPos();
  // Item rectangles lie where the content is scrolled to; back to content coordinates.
  int left = at.left - view.left + scroll.cx;
  int top = at.top - view.top + scroll.cy;
  // ScrollToShow picks each axis's offset from the item's span in content coordinates, the view's
  // length and the present offset.
  SetScrollPos(Size{ScrollToShow(left, left + at.Width(), view.Width(), scroll.cx),
                    ScrollToShow(top, top + at.Height(), view.Height(), scroll.cy)});
}

// --- VirtualListBox --------------------------------------------------------------------------------

VirtualListBox::VirtualListBox() : ListBox("VirtualListBox") {}
VirtualListBox::~VirtualListBox() = default;

void VirtualListBox::SetDataProvider(std::unique_ptr<DataProvider> provider) {
  // The pool is emptied before the provider changes, so no item made by the old provider stays;
  // the row height is measured again from the new provider's first item.
  ResizePool(0);
  provider_ = std::move(provider);
  row_height_ = 0;
  selected_row_ = -1;
  Refresh();
}

void VirtualListBox::Refresh() {
  // A negative count counts as 0, and a selection past the end is dropped.
  row_count_ = provider_ ? std::max(0, provider_->GetItemCount()) : 0;
  if (selected_row_ >= row_count_) selected_row_ = -1;
  // Every slot forgets its row, so each row in view is filled again from the provider.
  for (Slot& slot : pool_) slot.row = -1;
  Arrange();
  Invalidate();
}

void VirtualListBox::ResizePool(size_t size) {
  if (size == pool_.size()) return;
  // Shrinking removes items from the back of the pool.
  while (pool_.size() > size) {
    ListContainerElement* item = pool_.back().item;
    pool_.pop_back();
    Remove(item);
  }
  while (pool_.size() < size) {
    std::unique_ptr<ListContainerElement> made = provider_->CreateItem();
    ListContainerElement* item = made.get();
    // A refused item stops growth, so the pool may end smaller than asked.
    if (!Add(std::move(made))) break;
    pool_.push_back(Slot{item, -1});
    if (row_height_ == 0) {
      // Every row is as high as the first item made: its fixed height, else what its content asks.
      int height = item->GetFixedHeight();
      if (height <= 0) height = item->EstimateSize(Size{GetViewRect().Width(), 99999}).cy;
      // At least 1, so later division by the row height cannot divide by zero.
      row_height_ = height > 0 ? height : 1;
    }
  }
  // Rows move to other slots when the pool changes size.
  for (Slot& slot : pool_) slot.row = -1;
}

// Row r lives in slot r modulo the pool size. Example: with 5 slots row 12 uses slot 2, and is
// found only if that slot holds row 12 now.
VirtualListBox::Slot* VirtualListBox::SlotForRow(int row) {
  if (row < 0 || pool_.empty()) return nullptr;
  Slot& slot = pool_[static_cast<size_t>(row) % pool_.size()];
  return slot.row == row ? &slot : nullptr;
}

int VirtualListBox::RowOfItem(const Control* item) const {
  for (const Slot& slot : pool_) {
    if (slot.item == item) return slot.row;
  }
  return -1;
}

Size VirtualListBox::MeasureContent(const Rect& view) {
  if (!provider_) return ListBox::MeasureContent(view);
  // With no height known yet, one item is made just to measure the rows.
  if (row_height_ == 0 && row_count_ > 0) ResizePool(1);
  // Computed in 64 bits so large counts do not overflow; at least the view's height, at most
  // INT_MAX / 2. Example: 1,000,000 rows of 30 give 30,000,000.
  std::int64_t height = std::int64_t{row_count_} * row_height_;
  return Size{view.Width(), static_cast<int>(std::clamp<std::int64_t>(height, view.Height(), INT_MAX / 2))};
}

void VirtualListBox::ArrangeContent(const Rect& view, Size content) {
  if (!provider_) {
    ListBox::ArrangeContent(view, content);
    return;
  }
  VisibleRows rows = VisibleRows::Of(row_count_, row_height_, view.Height(), GetScrollPos().cy);
  // The pool holds as many items as rows can be in view, never more than there are rows.
  int most = std::min(VisibleRows::MostInView(row_height_, view.Height()), row_count_);
  ResizePool(static_cast<size_t>(most));
  if (pool_.empty()) return;
  std::vector<bool> used(pool_.size(), false);
  for (int i = 0; i < rows.count; ++i) {
    int row = rows.first + i;
    size_t index = static_cast<size_t>(row) % pool_.size();
    Slot& slot = pool_[index];
    used[index] = true;
    // Only a slot that showed another row is refilled; filling_ makes OnItemSelected ignore the
    // selection state set here.
    if (slot.row != row) {
      filling_ = true;
      provider_->FillItem(*slot.item, row);
      slot.item->Selected(row == selected_row_, false);
      filling_ = false;
      slot.row = row;
    }
    // Rows are stacked from the offset VisibleRows gives for the first visible row.
    slot.item->SetPos(Rect::FromXYWH(view.left, view.top + rows.top + i * row_height_, view.Width(), row_height_));
  }
  // Items of rows out of view take no room and no clicks until a row needs them.
  for (size_t i = 0; i < pool_.size(); ++i) {
    // An empty rectangle keeps the unused item out of layout and hit testing.
    if (!used[i]) pool_[i].item->SetPos(Rect{});
  }
}

int VirtualListBox::GetCurSel() const { return provider_ ? selected_row_ : ListBox::GetCurSel(); }

int VirtualListBox::RowCount() const { return provider_ ? row_count_ : ListBox::RowCount(); }

bool VirtualListBox::IsSelectableRow(int row) const {
  // With a provider every row in range is selectable.
  return provider_ ? row >= 0 && row < row_count_ : ListBox::IsSelectableRow(row);
}

int VirtualListBox::PageRows() const {
  if (!provider_) return ListBox::PageRows();
  // Example: a view 300 high over rows 30 high gives 10.
  return row_height_ > 0 ? std::max(1, GetViewRect().Height() / row_height_) : 1;
}

void VirtualListBox::EnsureRowVisible(int row) {
  if (!provider_) {
    ListBox::EnsureRowVisible(row);
    return;
  }
  if (Window* window = GetWindow()) window->FlushLayout();
  // In 64 bits and capped like MeasureContent, so far rows cannot overflow.
  std::int64_t top = std::int64_t{row} * row_height_;
  int start = static_cast<int>(std::min<std::int64_t>(top, INT_MAX / 2));
  int end = static_cast<int>(std::min<std::int64_t>(top + row_height_, INT_MAX / 2));
  Size scroll = GetScrollPos();
  SetScrollPos(Size{scroll.cx, ScrollToShow(start, end, GetViewRect().Height(), scroll.cy)});
}

// Traced: the old row is cleared first and its item told; scrolling may then fill the target slot
// as unselected. Selected(true, true) reaches OnItemSelected, which finds the row through
// RowOfItem and stores it. Reselecting the current row skips the clearing, and OnItemSelected then
// returns without change.
bool VirtualListBox::SelectItem(int row) {
  if (!provider_) return ListBox::SelectItem(row);
  if (!IsSelectableRow(row)) return false;
  auto alive = GetWeakFlag();
  if (row != selected_row_) {
    // The item leaving the selection hears of it while it still shows its row.
    int old = std::exchange(selected_row_, -1);
    if (Slot* before = SlotForRow(old)) before->item->Selected(false, true);
    if (alive.expired()) return true;
  }
  EnsureRowVisible(row);
  if (alive.expired()) return true;
  if (Slot* slot = SlotForRow(row)) {
    slot->item->Selected(true, true);
  } else {
    // Not laid out yet: its item shows the selection once the row comes into view.
    selected_row_ = row;
  }
  return true;
}

void VirtualListBox::OnItemSelected(ListContainerElement* item) {
  if (!provider_) {
    ListBox::OnItemSelected(item);
    return;
  }
  // Selection state set while filling comes from selected_row_, not from the player.
  if (filling_) return;
  int row = RowOfItem(item);
  // An item not in the pool, or the row already selected, changes nothing.
  if (row < 0 || row == selected_row_) return;
  int old = std::exchange(selected_row_, row);
  // The previous row's item is unselected only if it is laid out.
  if (Slot* before = SlotForRow(old)) before->item->Selected(false, true);
}

// --- TreeView --------------------------------------------------------------------------------------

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

void TreeView::OnChildAdded(Control* child) {
  ListBox::OnChildAdded(child);
  auto* node = dynamic_cast<TreeNode*>(child);
  if (!node) return;
  // Child nodes written inside the node come into the tree with it, each below the subtree so far.
  std::vector<std::unique_ptr<TreeNode>> pending = std::move(node->pending_nodes_);
  // The end is computed again for each child, so siblings keep the order they were written in.
  for (std::unique_ptr<TreeNode>& child_node : pending) AddAt(std::move(child_node), EndOfSubtree(*node));
}

// Returns the index just past the node's last descendant in the list. Example: a node at 3 with a
// child at 4 whose child is at 5 gives 6; children not in the list are skipped.
int TreeView::EndOfSubtree(const TreeNode& node) const {
  int end = GetItemIndex(&node) + 1;
  for (const TreeNode* child : node.child_nodes_) {
    if (GetItemIndex(child) >= 0) end = std::max(end, EndOfSubtree(*child));
  }
  return end;
}

void TreeView::InsertBelow(TreeNode& parent, std::unique_ptr<TreeNode> node) { AddAt(std::move(node), EndOfSubtree(parent)); }

bool TreeView::Remove(Control* control) {
  if (auto* node = dynamic_cast<TreeNode*>(control)) {
    // Deepest first; a copy, as each removal takes the child out of the list.
    std::vector<TreeNode*> children = node->child_nodes_;
    // Removes each subtree from a copy of the child list, before the node itself.
    for (TreeNode* child : children) Remove(child);
  }
  return ListBox::Remove(control);
}

// A null node selects nothing; a node not in the list gives index -1, which SelectItem refuses.
bool TreeView::SelectNode(const TreeNode* node) { return node && SelectItem(GetItemIndex(node)); }

// Plus and minus expand or collapse a node with children; Right expands, else selects the first
// child; Left collapses, else selects the parent. false means the tree had no use for the key.
bool TreeView::HandleTreeKey(unsigned key) {
  auto* node = dynamic_cast<TreeNode*>(GetItemAt(GetCurSel()));
  if (!node) return false;
  bool has_children = !node->child_nodes_.empty();
  switch (key) {
    case GDK_KEY_plus:
    case GDK_KEY_KP_Add:
      if (!has_children || node->expanded_) return false;
      node->SetExpanded(true);
      return true;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      if (!has_children || !node->expanded_) return false;
      node->SetExpanded(false);
      return true;
    case GDK_KEY_Right:
      if (!has_children) return false;
      if (!node->expanded_) {
        node->SetExpanded(true);
        return true;
      }
      return SelectNode(node->child_nodes_.front());
    case GDK_KEY_Left:
      if (has_children && node->expanded_) {
        node->SetExpanded(false);
        return true;
      }
      return SelectNode(node->parent_node_);
    default:
      return false;
  }
}

void TreeView::HandleEvent(const EventArgs& args) {
  if (args.type != EventType::kKeyDown || !IsEnabled()) {
    ListBox::HandleEvent(args);
    return;
  }
  auto alive = GetWeakFlag();
  // List movement and scrolling run only when the tree did not use the key, and Box::HandleEvent
  // only if the tree still exists.
  if (!HandleTreeKey(args.key) && !alive.expired()) HandleListKey(args);
  if (!alive.expired()) Box::HandleEvent(args);
}

}  // namespace ui
