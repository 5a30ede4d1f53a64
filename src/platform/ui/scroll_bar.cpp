/*
 * Implements a scroll bar that splits its rectangle into a first button, a rail with a thumb on
 * it, and a second button. It turns mouse, wheel and key input into a new position, and paints
 * either the skin's images for each part and state or, when it has none, a cairo drawing in the
 * theme's text colour. Range, page and position live in `range_`, whose thumb and drag arithmetic
 * every geometry method uses. Each change the player makes goes through ScrollByPlayer, which
 * calls the container's handler or fires the scroll-change event. Holding a button or the rail
 * steps once in Press and then repeats on `repeat_` until Release or OnCaptureLost stops it.
 */
#include "scroll_bar.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <glib.h>

#include "argb_paint.h"
#include "global_manager.h"
#include "image.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {
namespace {

// A held button or rail steps once at the press, then again and again after a pause, as desktop
// scroll bars do.
constexpr std::chrono::milliseconds kRepeatDelay{350};
constexpr std::chrono::milliseconds kRepeatInterval{50};

// The kit's own look, for a bar its skin gives no images: the theme's text colour, which stands out
// from whatever the theme draws behind text, faint for the rail and stronger for the thumb and the
// buttons' arrows the more the player does with them.
constexpr std::uint8_t kRailAlpha = 0x20;
// kNormal breaks out to the final return, so it shares the 0x60 fallback with any value not
// listed.
std::uint8_t PartAlpha(ControlState state) {
  switch (state) {
    case ControlState::kHot:
      return 0x98;
    case ControlState::kPushed:
      return 0xD0;
    case ControlState::kDisabled:
      return 0x30;
    case ControlState::kNormal:
      break;
  }
  return 0x60;
}

// Keeps the low 24 colour bits of the theme's text colour and puts `alpha` in the top byte; for
// example, alpha 0x60 over 0xFF102030 gives 0x60102030.
std::uint32_t ThemeTextArgb(std::uint8_t alpha) {
  std::uint32_t text = GlobalManager::GetColor(GlobalManager::GetDefaultTextColor());
  return (static_cast<std::uint32_t>(alpha) << 24) | (text & 0x00FFFFFF);
}

// A rectangle with its corners rounded by `radius`.
void RoundedRect(cairo_t* cr, const Rect& r, double radius) {
  // Capping the radius at half of each side keeps opposite arcs from crossing; a 10×4 rectangle
  // asked for radius 5 gets 2, so its short ends become semicircles.
  radius = std::min({radius, r.Width() / 2.0, r.Height() / 2.0});
  // A new sub-path keeps the first arc from being joined by a line to wherever the current path
  // last ended.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right - radius, r.top + radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, r.right - radius, r.bottom - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, r.left + radius, r.bottom - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, r.left + radius, r.top + radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

ScrollBar::ScrollBar() {
  ApplyElementDefaults("ScrollBar");
  // This is read after the element defaults are applied, so the default thickness is the width the
  // defaults give a vertical bar; SetHorizontal later moves it onto the height.
  default_thickness_ = GetFixedWidth();
  range_.range = 100;
  // A bar on its own; the bars of a scrollable container never take the focus (they are `nofocus`).
  SetFocusPolicy(FocusPolicy::kTabStop);
}
ScrollBar::~ScrollBar() = default;

std::optional<native::AccessibleValue> ScrollBar::GetAccessibleValue() const {
  // The reported maximum is the scroll range itself, with the line size as the step.
  return native::AccessibleValue{.minimum = 0,
                                 .maximum = static_cast<double>(GetScrollRange()),
                                 .current = static_cast<double>(GetScrollPos()),
                                 .step = static_cast<double>(GetLineSize())};
}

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
        {"autohidescroll",
         [](ScrollBar& b, std::string_view v) {
           b.auto_hide_ = skin::ParseBool(v);
           b.ApplyAutoHide();
         }},
    }};

void ScrollBar::SetAttribute(std::string_view name, std::string_view value) {
  // Table attributes stop here and never reach Control; only the remaining names are checked for
  // width or height and passed on.
  if (kAttributes.Apply(*this, name, value)) return;
  // A length the skin writes stays whatever the direction; the others follow it (SetHorizontal).
  if (name == "width") width_written_ = true;
  if (name == "height") height_written_ = true;
  Control::SetAttribute(name, value);
}

void ScrollBar::SetPartImage(Part part, ControlState state, std::string_view description) {
  // `parts_` is indexed first by part, then by state.
  SetImageSlot(parts_[static_cast<size_t>(part)][static_cast<size_t>(state)], description);
  Invalidate();
}

void ScrollBar::SetHorizontal(bool horizontal) {
  // Because `horizontal_` starts false, asking a new bar for vertical changes neither length.
  if (horizontal == horizontal_) return;
  horizontal_ = horizontal;
  // The default thickness goes across the bar, the stretching length along it.
  if (!width_written_) SetFixedWidth(horizontal ? kLengthStretch : default_thickness_);
  if (!height_written_) SetFixedHeight(horizontal ? default_thickness_ : kLengthStretch);
  Invalidate();
}

int ScrollBar::GetThickness() const {
  int across = horizontal_ ? GetFixedHeight() : GetFixedWidth();
  // A negative fixed length across the bar falls back to `default_thickness_`.
  return across >= 0 ? across : default_thickness_;
}

void ScrollBar::SetScrollRange(int range) {
  range_.range = std::max(0, range);
  // This clamps the last asked position, not the current one: a `value` of 50 under range 10 gives
  // position 10, and a later range of 100 brings it back to 50.
  range_.position = range_.Clamp(asked_position_);
  ApplyAutoHide();
  Invalidate();
}

void ScrollBar::ApplyAutoHide() {
  // The bars of a scrollable container are shown and hidden by it (ScrollBarPair::Update).
  if (scroll_handler_) return;
  // `auto_hidden_` marks only the hides this method did itself, so it shows only those bars again;
  // a bar that was already invisible is never flagged and stays hidden.
  bool hide = auto_hide_ && range_.range == 0;
  if (hide && IsVisible() && !auto_hidden_) {
    auto_hidden_ = true;
    SetVisible(false);
  } else if (!hide && auto_hidden_) {
    auto_hidden_ = false;
    SetVisible(true);
  }
}

void ScrollBar::SetScrollPos(int value) {
  // The request is kept before clamping, even when the clamped value matches and the method
  // returns early, so a later SetScrollRange can honour it.
  asked_position_ = value;
  value = range_.Clamp(value);
  if (value == range_.position) return;
  range_.position = value;
  Invalidate();
}

void ScrollBar::SetPageSize(int page) {
  // A negative page becomes 0.
  page = std::max(0, page);
  if (page == range_.page) return;
  range_.page = page;
  Invalidate();
}

int ScrollBar::TrackLength() const {
  Rect rail = PartRect(kRail);
  return horizontal_ ? rail.Width() : rail.Height();
}

Rect ScrollBar::PartRect(Part part) const {
  const Rect& rect = GetPos();
  int thickness = horizontal_ ? rect.Height() : rect.Width();
  int length = horizontal_ ? rect.Width() : rect.Height();
  // Each button is as long as the bar is thick, but at most half the bar's length: on a vertical
  // bar 16 wide and 20 tall, each button is 10 and the rail is empty.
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
      // The track is the stretch between the buttons, never negative; the thumb's offset and
      // length along it come from `range_` and the minimum thumb length.
      int track = std::max(0, length - button1 - button2);
      int offset = range_.ThumbOffset(track, thumb_min_length_);
      return along(button1 + offset, button1 + offset + range_.ThumbLength(track, thumb_min_length_));
    }
    // The background, and the kPartCount value that doubles as kNoPart, get the whole rectangle.
    case kBackground:
    case kPartCount:
      break;
  }
  return rect;
}

ScrollBar::Part ScrollBar::PartAt(Point point) const {
  if (!GetPos().Contains(point)) return kNoPart;
  // The thumb lies on the rail, so it is tested first; it counts only while there is a range, as
  // in painting.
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

// `live` gates the mouse input, while a button release still goes through so a bar disabled
// mid-press can let go. `alive` lets the method skip the base handler when a handler run from here
// has destroyed the bar.
void ScrollBar::HandleEvent(const EventArgs& args) {
  bool live = IsEnabled() && IsMouseEnabled();
  auto alive = GetWeakFlag();
  switch (args.type) {
    case EventType::kMouseEnter:
    case EventType::kMouseMove:
      // The mouse is recorded even when not live, so a repeating step checks the latest point.
      last_mouse_ = args.mouse;
      if (!live) break;
      if (pressed_part_ == kThumb) {
        // The drag is measured from the press point and the position at the press, not from the
        // last move. Pressing at y 100 with position 40 and moving to y 130 asks DragPosition for
        // 40 moved by 30 pixels.
        int delta = AlongBar(args.mouse) - AlongBar(press_point_);
        ScrollByPlayer(range_.DragPosition(drag_from_, delta, TrackLength(), thumb_min_length_));
      } else if (pressed_part_ == kNoPart) {
        SetHotPart(PartAt(args.mouse));
      }
      break;
    case EventType::kMouseLeave:
      // While a part is held it stays hot even after the mouse leaves.
      if (pressed_part_ == kNoPart) SetHotPart(kNoPart);
      break;
    case EventType::kButtonDown:
    case EventType::kDoubleClick:
      // A double click counts as another press, so quick clicks on a button each step.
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
  if (!alive.expired()) Control::HandleEvent(args);
}

void ScrollBar::Press(Point point) {
  Part part = PartAt(point);
  pressed_part_ = part;
  // The press point also becomes `last_mouse_`, so the first StepHeldPart sees the mouse on the
  // pressed part.
  press_point_ = last_mouse_ = point;
  drag_from_ = range_.position;
  Invalidate();
  // The thumb and the background only record the drag start; only buttons and the rail step and
  // repeat.
  if (part != kButton1 && part != kButton2 && part != kRail) return;
  auto alive = GetWeakFlag();
  StepHeldPart();
  // The first step can run a handler that destroys the bar or releases the press; in either case
  // no repeat is scheduled.
  if (alive.expired() || pressed_part_ != part) return;
  // The first repeat comes 350 ms after the press, and every 50 ms after that.
  repeat_.StartOnce(kRepeatDelay, [this] { repeat_.Start(kRepeatInterval, [this] { StepHeldPart(); }); });
}

void ScrollBar::Release(Point point) {
  // The timer is stopped before the early return, so a repeat never outlives a release.
  repeat_.Stop();
  if (pressed_part_ == kNoPart) return;
  pressed_part_ = kNoPart;
  // The hot part is recomputed at the release point, so the hover state is right without waiting
  // for a move.
  hot_part_ = PartAt(point);
  Invalidate();
}

void ScrollBar::OnCaptureLost() {
  repeat_.Stop();
  pressed_part_ = hot_part_ = kNoPart;
  Invalidate();
  Control::OnCaptureLost();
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
      // The mouse before the thumb pages back, and at or after its end pages forward; inside the
      // thumb nothing happens. That is how a held rail stops once the thumb reaches the mouse.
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

void ScrollBar::HandleKey(Key key) {
  // The same line and page steps as the mouse, with at least 1 per line.
  int line = std::max(1, line_size_);
  int page = range_.PageStep(TrackLength());
  switch (key) {
    case Key::kUp:
    case Key::kLeft:
      ScrollByPlayer(range_.position - line);
      return;
    case Key::kDown:
    case Key::kRight:
      ScrollByPlayer(range_.position + line);
      return;
    case Key::kPageUp:
      ScrollByPlayer(range_.position - page);
      return;
    case Key::kPageDown:
      ScrollByPlayer(range_.position + page);
      return;
    case Key::kHome:
      ScrollByPlayer(0);
      return;
    case Key::kEnd:
      ScrollByPlayer(range_.range);
      return;
    default:
      return;
  }
}

void ScrollBar::ScrollByPlayer(int position) {
  // After clamping, an unchanged position does nothing: no repaint, handler or event.
  position = range_.Clamp(position);
  if (position == range_.position) return;
  // Storing the player's position as the asked one makes later range changes keep it.
  asked_position_ = position;
  range_.position = position;
  Invalidate();
  if (scroll_handler_) {
    // The handler is copied before it is called, so it stays alive even if it replaces or clears
    // `scroll_handler_` while running.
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
    DrawImageSlot(cr, image, rect, alpha);
  };
  // The background shows the whole bar's state; buttons, rail and thumb each their own.
  if (part == kBackground) {
    // The background is painted by the whole bar's state layers; the other parts go by whether
    // they are pressed or hot.
    PaintStateLayer(draw);
    return;
  }
  PaintPartStateLayer(part == pressed_part_, part == hot_part_, draw);
}

bool ScrollBar::UsesKitLook() const {
  for (const PartImages& images : parts_) {
    for (const std::unique_ptr<Image>& image : images) {
      // A single image for any part in any state turns the kit look off for the whole bar.
      if (image) return false;
    }
  }
  return true;
}

ControlState ScrollBar::PartState(Part part) const {
  // Disabled outranks pushed, and pushed outranks hot.
  if (!IsEnabled()) return ControlState::kDisabled;
  if (part == pressed_part_) return ControlState::kPushed;
  return part == hot_part_ ? ControlState::kHot : ControlState::kNormal;
}

void ScrollBar::PaintKitLook(cairo_t* cr) {
  // The rail's faint fill covers the whole bar, buttons included.
  FillRect(cr, GetPos(), ThemeTextArgb(kRailAlpha));
  int thickness = horizontal_ ? GetPos().Height() : GetPos().Width();
  // The thumb, and the arrows, keep a margin across the bar so that they read as lying on the rail.
  int inset = std::max(1, thickness / 5);
  if (range_.range > 0) {
    Rect thumb = PartRect(kThumb);
    // The thumb shrinks by 1 pixel at each end along the bar and by the inset across it.
    thumb = horizontal_ ? Rect{thumb.left + 1, thumb.top + inset, thumb.right - 1, thumb.bottom - inset}
                        : Rect{thumb.left + inset, thumb.top + 1, thumb.right - inset, thumb.bottom - 1};
    if (!thumb.IsEmpty()) {
      // A radius of half the remaining thickness gives the thumb round ends; 12 thick with inset 2
      // gives radius 4.
      RoundedRect(cr, thumb, (thickness - 2 * inset) / 2.0);
      SetSourceArgb(cr, ThemeTextArgb(PartAlpha(PartState(kThumb))));
      cairo_fill(cr);
    }
  }
  for (Part button : {kButton1, kButton2}) {
    if (button == kButton1 ? !show_button1_ : !show_button2_) continue;
    Rect area = PartRect(button);
    // On a 12×12 button with inset 2, half is (6 − 2) / 2 = 2, giving a triangle 8 across and 4
    // along; half is never below 0.5.
    double half = std::max(1, std::min(area.Width(), area.Height()) / 2 - inset) / 2.0;
    if (area.IsEmpty()) continue;
    double cx = (area.left + area.right) / 2.0;
    double cy = (area.top + area.bottom) / 2.0;
    // An arrow pointing away from the rail: up or left for the first button, down or right for the second.
    double toward = button == kButton1 ? -1 : 1;
    if (horizontal_) {
      // The tip sits `half` toward the outer end, and the base sits `half` back, spanning 2 × half
      // on each side.
      cairo_move_to(cr, cx + toward * half, cy);
      cairo_line_to(cr, cx - toward * half, cy - 2 * half);
      cairo_line_to(cr, cx - toward * half, cy + 2 * half);
    } else {
      cairo_move_to(cr, cx, cy + toward * half);
      cairo_line_to(cr, cx - 2 * half, cy - toward * half);
      cairo_line_to(cr, cx + 2 * half, cy - toward * half);
    }
    cairo_close_path(cr);
    SetSourceArgb(cr, ThemeTextArgb(PartAlpha(PartState(button))));
    cairo_fill(cr);
  }
}

void ScrollBar::PaintStateImages(cairo_t* cr) {
  // The control's own state images go down first; the parts are painted over them.
  Control::PaintStateImages(cr);
  if (UsesKitLook()) {
    PaintKitLook(cr);
    return;
  }
  PaintPart(cr, kBackground, GetPos());
  if (show_button1_) PaintPart(cr, kButton1, PartRect(kButton1));
  if (show_button2_) PaintPart(cr, kButton2, PartRect(kButton2));
  PaintPart(cr, kRail, PartRect(kRail));
  // The thumb is drawn only while there is a range, matching PartAt.
  if (range_.range > 0) PaintPart(cr, kThumb, PartRect(kThumb));
}

Rect ScrollBar::GetThumbRect() const { return PartRect(kThumb); }

}  // namespace ui
