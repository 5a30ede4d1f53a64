/*
 * Turns mouse, key and wheel input into values snapped by a SliderTrack built from the inherited
 * min_ and max_ and the skin's step_, and draws a thumb on the end of the progress fill. A press
 * on the thumb stores grab_offset_, which ValueAtPoint subtracts while dragging_ is set; a press
 * elsewhere sets the value at once. Every event is then passed on to Progress, unless the slider
 * no longer exists by then.
 */
#include "slider.h"

#include <cairo.h>

#include <cmath>

#include "image.h"
#include "scroll_range.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

Slider::Slider() {
  ApplyLabelDefaults("Slider");
  SetFocusPolicy(FocusPolicy::kTabStop);
}
Slider::~Slider() = default;

std::string_view Slider::GetType() const { return "Slider"; }

std::optional<native::AccessibleValue> Slider::GetAccessibleValue() const {
  native::AccessibleValue value = *Progress::GetAccessibleValue();
  value.step = step_;
  return value;
}

const AttributeTable<Slider> Slider::kAttributes{
    skin::attributes::kSlider,
    {
        {"thumb*image",
         [](Slider& s, std::string_view v, ControlState state) {
           // The state given with the attribute picks which of the thumb's per-state image slots
           // is filled.
           SetImageSlot(s.thumb_images_[static_cast<size_t>(state)], v);
           s.Invalidate();
         }},
        {"step", [](Slider& s, std::string_view v) { s.step_ = skin::ParseInt(v); }},
        {"thumbsize",
         [](Slider& s, std::string_view v) {
           s.thumb_size_ = skin::ParseSize(v);
           s.Invalidate();
         }},
        {"progressbarpadding",
         [](Slider& s, std::string_view v) {
           s.bar_padding_ = skin::ParseRect(v);
           s.Invalidate();
         }},
    }};

void Slider::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Progress::SetAttribute(name, value);
}

Rect Slider::BarRect() const { return GetPos().Deflate(bar_padding_); }

Rect Slider::GetThumbRect() const {
  Rect bar = BarRect();
  Rect filled = ProgressRect(bar);
  if (IsHorizontal()) {
    // The thumb is centred on the fill's leading edge and across the bar: with the fill ending at
    // x = 80 and a 10-pixel thumb, it spans 75..85.
    int x = filled.right - thumb_size_.cx / 2;
    int y = bar.top + (bar.Height() - thumb_size_.cy) / 2;
    return Rect::FromXYWH(x, y, thumb_size_.cx, thumb_size_.cy);
  }
  int x = bar.left + (bar.Width() - thumb_size_.cx) / 2;
  int y = filled.top - thumb_size_.cy / 2;
  return Rect::FromXYWH(x, y, thumb_size_.cx, thumb_size_.cy);
}

SliderTrack Slider::Track() const { return SliderTrack{min_, max_, step_}; }

int Slider::ValueAtPoint(Point point) const {
  Rect bar = BarRect();
  // A vertical slider fills from the bottom up.
  int offset = horizontal_ ? point.x - grab_offset_ - bar.left : bar.bottom - (point.y - grab_offset_);
  // Horizontal bar from x = 10, 200 wide, min 0, max 100, mouse at 110, no grab offset: offset 100
  // gives (100 * 100 + 100) / 200 = 50.
  return Track().ValueAt(offset, horizontal_ ? bar.Width() : bar.Height());
}

void Slider::SetThumbHot(bool hot) {
  if (hot == thumb_hot_) return;
  thumb_hot_ = hot;
  Invalidate();
}

void Slider::HandleEvent(const EventArgs& args) {
  bool live = IsEnabled() && IsMouseEnabled();
  // Taken before any handler runs, so the final forward to Progress is skipped once the slider is
  // gone.
  auto alive = GetWeakFlag();
  switch (args.type) {
    case EventType::kMouseEnter:
    case EventType::kMouseMove:
      if (dragging_) {
        SetValue(ValueAtPoint(args.mouse));
      } else {
        SetThumbHot(live && GetThumbRect().Contains(args.mouse));
      }
      break;
    case EventType::kMouseLeave:
      if (!dragging_) SetThumbHot(false);
      break;
    case EventType::kButtonDown:
    case EventType::kDoubleClick: {
      if (!live || args.button != 1) break;
      Rect thumb = GetThumbRect();
      // Grabbed on the thumb it keeps its place under the mouse; pressed elsewhere it jumps there.
      if (thumb.Contains(args.mouse)) {
        // A press 3 pixels past the centre stores 3, and each later point is shifted back by 3
        // before it becomes a value.
        grab_offset_ = horizontal_ ? args.mouse.x - (thumb.left + thumb.right) / 2
                                   : args.mouse.y - (thumb.top + thumb.bottom) / 2;
      } else {
        grab_offset_ = 0;
        SetValue(ValueAtPoint(args.mouse));
      }
      dragging_ = true;
      Invalidate();
      break;
    }
    case EventType::kButtonUp:
      if (!dragging_) break;
      dragging_ = false;
      thumb_hot_ = GetThumbRect().Contains(args.mouse);
      Invalidate();
      break;
    case EventType::kKeyDown:
      if (IsEnabled()) HandleKey(args.key);
      break;
    default:
      break;
  }
  if (!alive.expired()) Progress::HandleEvent(args);
}

void Slider::OnCaptureLost() {
  dragging_ = thumb_hot_ = false;
  Invalidate();
  Progress::OnCaptureLost();
}

bool Slider::ScrollByWheel(int wheel_delta) {
  // The value is rounded to a whole number, as the track steps in whole values; a 30-unit turn
  // still moves one step.
  SetValue(Track().Move(static_cast<int>(std::lround(value_)), WheelSteps(wheel_delta)));
  return true;
}

void Slider::HandleKey(Key key) {
  SliderTrack track = Track();
  int value = static_cast<int>(std::lround(value_));
  switch (key) {
    case Key::kLeft:
    case Key::kDown:
      SetValue(track.Move(value, -1));
      return;
    case Key::kRight:
    case Key::kUp:
      SetValue(track.Move(value, 1));
      return;
    case Key::kHome:
      SetValue(track.min);
      return;
    case Key::kEnd:
      // Snap(max) returns max, which the track keeps reachable even off the step grid.
      SetValue(track.Snap(track.max));
      return;
    default:
      return;
  }
}

void Slider::PaintProgress(cairo_t* cr) {
  PaintFill(cr, BarRect());
  Rect thumb = GetThumbRect();
  PaintPartStateLayer(dragging_, thumb_hot_, [&](ControlState each, int alpha) {
    std::unique_ptr<Image>& image = thumb_images_[static_cast<size_t>(each)];
    DrawImageSlot(cr, image, thumb, alpha);
  });
}

}  // namespace ui
