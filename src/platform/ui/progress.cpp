/*
 * Implements a progress bar on top of Label. Skin attributes go through a table that falls back to
 * Label's own attributes, and each setter invalidates so the next paint shows the change. Painting
 * draws the label's state images first and then PaintFill, which turns the value into a fraction
 * of the range and that fraction into the filled rectangle of the bar. The same min, max and value
 * are reported to accessibility, and a changed value also raises the value-change event.
 */
#include "progress.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "argb_paint.h"
#include "global_manager.h"
#include "image.h"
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
  // The range is reported as set even when max is not above min, where the painted bar stays
  // empty.
  return native::AccessibleValue{.minimum = static_cast<double>(min_), .maximum = static_cast<double>(max_), .current = value_};
}

void Progress::SetValue(double value) {
  // An equal value returns here, so setting the same value again raises no event and no
  // accessibility notice.
  if (value == value_) return;
  value_ = value;
  NotifyAccessibleChanged();
  Invalidate();
  FireEvent(EventType::kValueChange);
}

// Neither the order of the bounds nor the current value is checked here; Fraction copes with an
// inverted range and with a value outside it.
void Progress::SetRange(int min_value, int max_value) {
  min_ = min_value;
  max_ = max_value;
  Invalidate();
}

double Progress::Fraction() const {
  // An empty or inverted range fills nothing, so the division below never has a zero or negative
  // span.
  if (max_ <= min_) return 0;
  // For example, min 0, max 200 and value 50 give 50 / 200 = 0.25, with the division done in
  // double because value_ is double. A value outside the range is clamped, so the bar never
  // overshoots its area.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

Rect Progress::ProgressRect(const Rect& area) const {
  double fraction = Fraction();
  if (horizontal_) {
    // With an area 201 wide and a fraction of 0.25, lround(50.25) is 50, so the fill ends 50
    // pixels right of the left edge.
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
    DrawImageSlot(cr, progress_image_, filled);
    return;
  }
  // When the image is not stretched, it is drawn over the whole bar but clipped to the filled
  // part. The image is revealed as the value grows instead of being squeezed into the fill.
  cairo_save(cr);
  cairo_rectangle(cr, filled.left, filled.top, filled.Width(), filled.Height());
  cairo_clip(cr);
  DrawImageSlot(cr, progress_image_, bar);
  cairo_restore(cr);
}

}  // namespace ui
