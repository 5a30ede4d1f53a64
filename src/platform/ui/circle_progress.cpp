/*
 * Draws a progress value as a ring when `circular_` is set, and otherwise leaves painting to the
 * plain progress bar. Skin attributes reach the ring through its own attribute table; each one the
 * table handles repaints the control, and any other name goes on to `Progress`. `PaintProgress`
 * works in three layers. It strokes a full background ring, then a foreground arc from the top
 * whose sweep is the progress fraction of a turn, drawn flat or as a diagonal gradient. Last, it
 * centres the indicator image on the arc's end.
 */
#include "circle_progress.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "argb_paint.h"
#include "global_manager.h"
#include "image.h"
#include "native/cairo_ptr.h"
#include "progress.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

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
  // A width below 1 counts as 1. The radius is pulled in by half the line, so the stroke stays
  // inside the shorter side. For a 100x60 rect and width 10, the radius is 30 - 5 = 25.
  double line = std::max(1, circle_width_);
  double radius = std::min(rect.Width(), rect.Height()) / 2.0 - line / 2.0;
  if (radius <= 0) return;
  double cx = rect.left + rect.Width() / 2.0;
  double cy = rect.top + rect.Height() / 2.0;
  cairo_save(cr);
  cairo_set_line_width(cr, line);
  // `>> 24` keeps the alpha byte of the ARGB value, so a fully transparent or unset colour draws
  // nothing.
  if (background_ >> 24) {
    SetSourceArgb(cr, background_);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  // The arc starts at the top and grows clockwise (or the other way).
  double start = -M_PI / 2;
  // Cairo angles grow clockwise on screen because y points down. With a fraction of 0.25 the sweep
  // is pi/2: clockwise the end is 0 (the right side), counter-clockwise it is -pi (the left side).
  double sweep = 2 * M_PI * Fraction();
  double end = clockwise_ ? start + sweep : start - sweep;
  if (sweep > 0 && (foreground_ >> 24)) {
    native::CairoPtr<cairo_pattern_t> pattern;
    if (gradient_ >> 24) {
      // The gradient runs from the rect's top-left corner to its bottom-right, not along the arc.
      pattern.reset(cairo_pattern_create_linear(rect.left, rect.top, rect.right, rect.bottom));
      AddColorStop(pattern.get(), 0, foreground_);
      AddColorStop(pattern.get(), 1, gradient_);
      cairo_set_source(cr, pattern.get());
    } else {
      SetSourceArgb(cr, foreground_);
    }
    cairo_new_path(cr);
    // `cairo_arc_negative` is needed for the counter-clockwise case, because its end angle is
    // below its start.
    clockwise_ ? cairo_arc(cr, cx, cy, radius, start, end) : cairo_arc_negative(cr, cx, cy, radius, start, end);
    cairo_stroke(cr);
  }
  // Restored before the indicator, so the line width and the arc's source do not carry over into
  // the image drawing.
  cairo_restore(cr);
  if (indicator_ && indicator_->Load(GlobalManager::GetThemeRoot(), GetWindow() ? GetWindow()->skin_folder() : "",
                                     GlobalManager::Images())) {
    int w = indicator_->data()->width();
    int h = indicator_->data()->height();
    // The image is centred on the arc's end point. At zero progress that point is the start, the
    // top of the ring.
    int x = static_cast<int>(std::lround(cx + radius * std::cos(end))) - w / 2;
    int y = static_cast<int>(std::lround(cy + radius * std::sin(end))) - h / 2;
    DrawImageIn(cr, *indicator_, Rect::FromXYWH(x, y, w, h));
  }
}

}  // namespace ui
