/*
 * Animates one control's opacity, hot highlight, size and slide offset as numeric tracks driven by
 * a single 16 ms timer. Run starts a track, Tick advances every running track over kFadeDuration
 * and repaints or rearranges the owner, and Finish ends a show or hide; a hiding control turns
 * invisible only once every track has stopped. active_ marks which size and slide tracks override
 * layout.
 */
#include "animation.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "box.h"
#include "control.h"
#include "skin/value_syntax.h"

namespace ui {
namespace {

constexpr std::chrono::milliseconds kFrameInterval{16};

// Cubic ease out: t = 0.5 gives 1 - 0.125 = 0.875, so a movement covers most of its way in the
// first half.
double EaseOut(double t) { return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t); }

}  // namespace

ControlAnimations::ControlAnimations(Control& owner) : owner_(owner) {
  tracks_[kAlpha].value = 255;
}

void ControlAnimations::Enable(Fade fade, bool on) {
  switch (fade) {
    case Fade::kAlpha: return SetAlphaFade(on);
    case Fade::kHot: fade_hot_ = on; return;
    case Fade::kWidth: fade_width_ = on; return;
    case Fade::kHeight: fade_height_ = on; return;
    case Fade::kFromLeft: from_left_ = on; return;
    case Fade::kFromRight: from_right_ = on; return;
    case Fade::kFromTop: from_top_ = on; return;
    case Fade::kFromBottom: from_bottom_ = on; return;
  }
}

void ControlAnimations::SetAlphaFade(bool on) {
  fade_alpha_ = on;
  // Turned on, the control waits fully transparent for its first fade in; turned off, it is opaque.
  tracks_[kAlpha].running = false;
  tracks_[kAlpha].value = on ? 0 : 255;
  owner_.Invalidate();
}

bool ControlAnimations::HasVisibilityFades() const {
  return fade_alpha_ || fade_width_ || fade_height_ || from_left_ || from_right_ || from_top_ || from_bottom_;
}

int ControlAnimations::value(Track track) const {
  return static_cast<int>(std::lround(std::clamp(tracks_[track].value, 0.0, 255.0)));
}

// Null unless a width track has started and not been finished or cancelled, so layout otherwise
// uses the control's own width; the value never goes below 0.
std::optional<int> ControlAnimations::width() const {
  if (!active_[kWidth]) return std::nullopt;
  return static_cast<int>(std::lround(std::max(0.0, tracks_[kWidth].value)));
}

std::optional<int> ControlAnimations::height() const {
  if (!active_[kHeight]) return std::nullopt;
  return static_cast<int>(std::lround(std::max(0.0, tracks_[kHeight].value)));
}

Size ControlAnimations::offset() const {
  return Size{active_[kSlideX] ? static_cast<int>(std::lround(tracks_[kSlideX].value)) : 0,
              active_[kSlideY] ? static_cast<int>(std::lround(tracks_[kSlideY].value)) : 0};
}

// Restarts the track at the present time even if it was mid-run, so callers pass the current value
// as `from` to continue smoothly. The shared timer starts with the first running track.
void ControlAnimations::Run(Track track, double from, double to) {
  Animation& animation = tracks_[track];
  animation.from = from;
  animation.to = to;
  animation.value = from;
  animation.start_us = g_get_monotonic_time();
  animation.running = true;
  active_[track] = true;
  if (!timer_.IsRunning()) timer_.Start(kFrameInterval, [this] { Tick(); });
}

void ControlAnimations::FadeVisible(bool visible) {
  // The lengths the control has when fully shown.
  Size natural = owner_.GetPos().GetSize();
  if (owner_.GetFixedWidth() >= 0) natural.cx = owner_.GetFixedWidth();
  if (owner_.GetFixedHeight() >= 0) natural.cy = owner_.GetFixedHeight();
  // With no laid-out or fixed length yet, the estimate fills in; a length still 0 makes that track
  // run to or from 0.
  if (natural.cx <= 0 || natural.cy <= 0) {
    Size estimate = owner_.EstimateSize(Size{99999, 99999});
    if (natural.cx <= 0 && estimate.cx > 0) natural.cx = estimate.cx;
    if (natural.cy <= 0 && estimate.cy > 0) natural.cy = estimate.cy;
  }
  // A track already active continues from where it stands, so reversing a half-done hide starts
  // there rather than jumping to the hidden value.
  auto current = [&](Track track, double hidden) { return active_[track] ? tracks_[track].value : hidden; };
  if (visible) {
    bool was_hidden = !owner_.visible_ || hiding_;
    hiding_ = false;
    if (!owner_.visible_) {
      owner_.ApplyVisible(true);
    }
    // A shown control fades in only when it is not fully there (a transparent `fadealpha` start).
    bool transparent = fade_alpha_ && tracks_[kAlpha].value < 255;
    // Already shown, with the timer idle and alpha opaque: there is nothing to animate.
    if (!was_hidden && !timer_.IsRunning() && !transparent) return;
    if (fade_alpha_) Run(kAlpha, tracks_[kAlpha].value, 255);
    if (fade_width_) Run(kWidth, current(kWidth, 0), natural.cx);
    if (fade_height_) Run(kHeight, current(kHeight, 0), natural.cy);
    // A slide starts one natural length away: from the left at -width, from the right at +width,
    // so -120 for a control 120 wide.
    if (from_left_ || from_right_) Run(kSlideX, current(kSlideX, from_left_ ? -natural.cx : natural.cx), 0);
    if (from_top_ || from_bottom_) Run(kSlideY, current(kSlideY, from_top_ ? -natural.cy : natural.cy), 0);
  } else {
    // A second hide while one runs is ignored, so the running hide is not restarted.
    if (!owner_.visible_ || hiding_) return;
    hiding_ = true;
    if (fade_alpha_) Run(kAlpha, tracks_[kAlpha].value, 0);
    if (fade_width_) Run(kWidth, current(kWidth, natural.cx), 0);
    if (fade_height_) Run(kHeight, current(kHeight, natural.cy), 0);
    if (from_left_ || from_right_) Run(kSlideX, current(kSlideX, 0), from_left_ ? -natural.cx : natural.cx);
    if (from_top_ || from_bottom_) Run(kSlideY, current(kSlideY, 0), from_top_ ? -natural.cy : natural.cy);
  }
  // With no track started the timer is idle, so the show or hide completes at once.
  if (!timer_.IsRunning()) Finish();
}

void ControlAnimations::FadeAlpha(bool in) {
  fade_alpha_ = true;
  double target = in ? 255 : 0;
  if (tracks_[kAlpha].value == target && !tracks_[kAlpha].running) return;
  Run(kAlpha, tracks_[kAlpha].value, target);
}

void ControlAnimations::CancelVisibility() {
  hiding_ = false;
  for (Track track : {kAlpha, kWidth, kHeight, kSlideX, kSlideY}) {
    if (tracks_[track].running) tracks_[track].value = tracks_[track].to;
    tracks_[track].running = false;
  }
  active_[kWidth] = active_[kHeight] = active_[kSlideX] = active_[kSlideY] = false;
  // The hot track shares the timer, which keeps ticking while a highlight fade runs.
  if (!tracks_[kHot].running) timer_.Stop();
}

void ControlAnimations::FadeHot(bool hot) {
  double target = hot ? 255 : 0;
  if (!fade_hot_) {
    tracks_[kHot].running = false;
    tracks_[kHot].value = target;
    return;
  }
  if (tracks_[kHot].value == target && !tracks_[kHot].running) return;
  Run(kHot, tracks_[kHot].value, target);
}

void ControlAnimations::Tick() {
  std::int64_t now = g_get_monotonic_time();
  auto duration_us = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(kFadeDuration).count());
  bool running = false;
  bool resized = false;
  for (int i = 0; i < kTrackCount; ++i) {
    Animation& animation = tracks_[static_cast<size_t>(i)];
    if (!animation.running) continue;
    // t is elapsed time over kFadeDuration, clamped to 0..1; a late tick past the end lands
    // exactly on `to`.
    double t = std::clamp((now - animation.start_us) / duration_us, 0.0, 1.0);
    // Opacity fades run evenly; movements slow down towards their end.
    double eased = (i == kAlpha || i == kHot) ? t : EaseOut(t);
    animation.value = animation.from + (animation.to - animation.from) * eased;
    if (t >= 1.0) {
      animation.value = animation.to;
      animation.running = false;
    } else {
      running = true;
    }
    // Set for any running size track, including one finishing on this tick, so the last size is
    // laid out.
    if (i == kWidth || i == kHeight) resized = true;
  }
  if (resized) owner_.Arrange();
  // A slide moves the control inside its container, so the container repaints.
  if (Box* parent = owner_.GetParent(); parent && (active_[kSlideX] || active_[kSlideY])) {
    parent->Invalidate();
  } else {
    owner_.Invalidate();
  }
  if (!running) {
    timer_.Stop();
    Finish();
  }
}

void ControlAnimations::Finish() {
  bool had_size = active_[kWidth] || active_[kHeight];
  active_[kWidth] = active_[kHeight] = active_[kSlideX] = active_[kSlideY] = false;
  if (hiding_) {
    hiding_ = false;
    // Invisibility is applied only here, after the hide tracks have ended, so the fade out is
    // seen.
    owner_.ApplyVisible(false);
  }
  // With the size overrides cleared, arranging returns the control to its own size.
  if (had_size) owner_.Arrange();
  owner_.Invalidate();
}

}  // namespace ui
