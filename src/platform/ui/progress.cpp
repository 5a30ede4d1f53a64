#include "progress.h"

#include <cairo.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

#include "global_manager.h"
#include "image.h"
#include "native/cairo_ptr.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

Progress::Progress() { ApplyLabelDefaults("Progress"); }
Progress::~Progress() = default;

std::string_view Progress::GetType() const { return "Progress"; }

const AttributeTable<Progress> Progress::kAttributes{
    skin::attributes::kProgress,
    {
        {"hor",
         [](Progress& p, std::string_view v) {
           p.horizontal_ = skin::ParseBool(v);
           p.Invalidate();
         }},
        {"min", [](Progress& p, std::string_view v) { p.SetRange(skin::ParseInt(v), p.max_); }},
        {"max", [](Progress& p, std::string_view v) { p.SetRange(p.min_, skin::ParseInt(v)); }},
        {"value", [](Progress& p, std::string_view v) { p.SetValue(skin::ParseInt(v)); }},
        {"progressimage",
         [](Progress& p, std::string_view v) {
           SetImageSlot(p.progress_image_, v);
           p.Invalidate();
         }},
        {"isstretchfore",
         [](Progress& p, std::string_view v) {
           p.stretch_fore_ = skin::ParseBool(v);
           p.Invalidate();
         }},
        {"progresscolor",
         [](Progress& p, std::string_view v) {
           p.progress_color_ = skin::SkipLeadingWhitespace(v);
           p.Invalidate();
         }},
    }};

void Progress::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Label::SetAttribute(name, value);
}

std::optional<native::AccessibleValue> Progress::GetAccessibleValue() const {
  return native::AccessibleValue{.minimum = static_cast<double>(min_), .maximum = static_cast<double>(max_), .current = value_};
}

std::optional<native::AccessibleValue> Slider::GetAccessibleValue() const {
  native::AccessibleValue value = *Progress::GetAccessibleValue();
  value.step = step_;
  return value;
}

void Progress::SetValue(double value) {
  if (value == value_) return;
  value_ = value;
  NotifyAccessibleChanged();
  Invalidate();
  FireEvent(EventType::kValueChange);
}

void Progress::SetRange(int min_value, int max_value) {
  min_ = min_value;
  max_ = max_value;
  Invalidate();
}

double Progress::Fraction() const {
  if (max_ <= min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

Rect Progress::ProgressRect(const Rect& area) const {
  double fraction = Fraction();
  if (horizontal_) {
    int width = static_cast<int>(std::lround(area.Width() * fraction));
    return Rect{area.left, area.top, area.left + width, area.bottom};
  }
  // A vertical bar fills from the bottom up.
  int height = static_cast<int>(std::lround(area.Height() * fraction));
  return Rect{area.left, area.bottom - height, area.right, area.bottom};
}

void Progress::PaintStateImages(cairo_t* cr) {
  Label::PaintStateImages(cr);
  PaintProgress(cr);
}

void Progress::PaintProgress(cairo_t* cr) { PaintFill(cr, GetPos()); }

void Progress::PaintFill(cairo_t* cr, const Rect& bar) {
  Rect filled = ProgressRect(bar);
  if (filled.IsEmpty()) return;
  if (!progress_color_.empty()) FillRect(cr, filled, GlobalManager::GetColor(progress_color_));
  if (!progress_image_) return;
  if (stretch_fore_) {
    if (!DrawImageIn(cr, *progress_image_, filled) && progress_image_->failed()) progress_image_.reset();
    return;
  }
  cairo_save(cr);
  cairo_rectangle(cr, filled.left, filled.top, filled.Width(), filled.Height());
  cairo_clip(cr);
  if (!DrawImageIn(cr, *progress_image_, bar) && progress_image_->failed()) progress_image_.reset();
  cairo_restore(cr);
}

Slider::Slider() { ApplyLabelDefaults("Slider"); }
Slider::~Slider() = default;

std::string_view Slider::GetType() const { return "Slider"; }

const AttributeTable<Slider> Slider::kAttributes{
    skin::attributes::kSlider,
    {
        {"thumb*image",
         [](Slider& s, std::string_view v, ControlState state) {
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
  return Track().ValueAt(offset, horizontal_ ? bar.Width() : bar.Height());
}

void Slider::SetThumbHot(bool hot) {
  if (hot == thumb_hot_) return;
  thumb_hot_ = hot;
  Invalidate();
}

void Slider::HandleEvent(const EventArgs& args) {
  bool live = IsEnabled() && IsMouseEnabled();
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

void Slider::SetEnabled(bool enabled) {
  if (!enabled) dragging_ = thumb_hot_ = false;
  Progress::SetEnabled(enabled);
}

void Slider::OnVisibilityChanged(bool visible) {
  if (!visible) dragging_ = thumb_hot_ = false;
  Progress::OnVisibilityChanged(visible);
}

void Slider::HandleKey(unsigned key) {
  SliderTrack track = Track();
  int value = static_cast<int>(std::lround(value_));
  switch (key) {
    case GDK_KEY_Left:
    case GDK_KEY_Down:
      SetValue(track.Move(value, -1));
      return;
    case GDK_KEY_Right:
    case GDK_KEY_Up:
      SetValue(track.Move(value, 1));
      return;
    case GDK_KEY_Home:
      SetValue(track.min);
      return;
    case GDK_KEY_End:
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
    if (image && !DrawImageIn(cr, *image, thumb, alpha) && image->failed()) image.reset();
  });
}

CircleProgress::CircleProgress() { ApplyLabelDefaults("CircleProgress"); }
CircleProgress::~CircleProgress() = default;

std::string_view CircleProgress::GetType() const { return "CircleProgress"; }

const AttributeTable<CircleProgress> CircleProgress::kAttributes{
    skin::attributes::kCircleProgress,
    {
        {"circular", [](CircleProgress& p, std::string_view v) { p.circular_ = skin::ParseBool(v); }},
        {"circlewidth", [](CircleProgress& p, std::string_view v) { p.circle_width_ = skin::ParseInt(v); }},
        {"indicator", [](CircleProgress& p, std::string_view v) { SetImageSlot(p.indicator_, v); }},
        {"clockwise", [](CircleProgress& p, std::string_view v) { p.clockwise_ = skin::ParseBool(v); }},
        {"bgcolor",
         [](CircleProgress& p, std::string_view v) {
           p.background_ = GlobalManager::GetColor(skin::SkipLeadingWhitespace(v));
         }},
        {"fgcolor",
         [](CircleProgress& p, std::string_view v) {
           p.foreground_ = GlobalManager::GetColor(skin::SkipLeadingWhitespace(v));
         }},
        {"gradientcolor",
         [](CircleProgress& p, std::string_view v) {
           p.gradient_ = GlobalManager::GetColor(skin::SkipLeadingWhitespace(v));
         }},
    }};

void CircleProgress::SetAttribute(std::string_view name, std::string_view value) {
  // The ring is drawn from all of its settings at once.
  if (kAttributes.Apply(*this, name, value)) {
    Invalidate();
  } else {
    Progress::SetAttribute(name, value);
  }
}

void CircleProgress::PaintProgress(cairo_t* cr) {
  if (!circular_) {
    Progress::PaintProgress(cr);
    return;
  }
  const Rect& rect = GetPos();
  double line = std::max(1, circle_width_);
  double radius = std::min(rect.Width(), rect.Height()) / 2.0 - line / 2.0;
  if (radius <= 0) return;
  double cx = rect.left + rect.Width() / 2.0;
  double cy = rect.top + rect.Height() / 2.0;
  cairo_save(cr);
  cairo_set_line_width(cr, line);
  if (background_ >> 24) {
    SetSourceArgb(cr, background_);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  // The arc starts at the top and grows clockwise (or the other way).
  double start = -M_PI / 2;
  double sweep = 2 * M_PI * Fraction();
  double end = clockwise_ ? start + sweep : start - sweep;
  if (sweep > 0 && (foreground_ >> 24)) {
    native::CairoPtr<cairo_pattern_t> pattern;
    if (gradient_ >> 24) {
      pattern.reset(cairo_pattern_create_linear(rect.left, rect.top, rect.right, rect.bottom));
      AddColorStop(pattern.get(), 0, foreground_);
      AddColorStop(pattern.get(), 1, gradient_);
      cairo_set_source(cr, pattern.get());
    } else {
      SetSourceArgb(cr, foreground_);
    }
    cairo_new_path(cr);
    clockwise_ ? cairo_arc(cr, cx, cy, radius, start, end) : cairo_arc_negative(cr, cx, cy, radius, start, end);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  if (indicator_ && indicator_->Load(GlobalManager::GetThemeRoot(), GetWindow() ? GetWindow()->skin_folder() : "",
                                     GlobalManager::Images())) {
    int w = indicator_->data()->width();
    int h = indicator_->data()->height();
    int x = static_cast<int>(std::lround(cx + radius * std::cos(end))) - w / 2;
    int y = static_cast<int>(std::lround(cy + radius * std::sin(end))) - h / 2;
    DrawImageIn(cr, *indicator_, Rect::FromXYWH(x, y, w, h));
  }
}

}  // namespace ui
