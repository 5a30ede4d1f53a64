#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "timer.h"
#include "ui_types.h"

namespace ui {

class Control;

// The fade animations of one control: its opacity when shown and hidden (`fadealpha`), the change
// between normal and hot (`fadehot`), the width and height growing from nothing (`fadewidth`,
// `fadeheight`) and the slides in from an edge (`fadeinoutxfromleft` and the others).
class ControlAnimations {
 public:
  static constexpr std::chrono::milliseconds kFadeDuration{250};

  explicit ControlAnimations(Control& owner);

  enum class Fade { kAlpha, kHot, kWidth, kHeight, kFromLeft, kFromRight, kFromTop, kFromBottom };
  // Turns one of the fades on or off (the `fade...` attributes).
  void Enable(Fade fade, bool on);

  // True when showing and hiding have any animation.
  bool HasVisibilityFades() const;
  // Shows or hides through the animations; the control's visible flag changes at the start of a
  // show and at the end of a hide.
  void FadeVisible(bool visible);
  // Fades the opacity in or out without showing or hiding (tab pages switched with a fade).
  void FadeAlpha(bool in);
  // Ends a show or hide under way at its end values (the control's flag is set by the caller).
  void CancelVisibility();
  // The hot state changed.
  void FadeHot(bool hot);
  bool IsFadeHot() const { return fade_hot_; }
  bool IsRunning() const { return timer_.IsRunning(); }

  // What painting and layout apply: an opacity factor 0..255, the hot layer's opacity 0..255, a
  // width or height in place of the control's own while growing or shrinking, a slide offset.
  int alpha() const { return value(kAlpha); }
  int hot_alpha() const { return value(kHot); }
  std::optional<int> width() const;
  std::optional<int> height() const;
  Size offset() const;

 private:
  void SetAlphaFade(bool on);
  enum Track { kAlpha, kHot, kWidth, kHeight, kSlideX, kSlideY, kTrackCount };
  struct Animation {
    bool running = false;
    double value = 0;
    double from = 0;
    double to = 0;
    std::int64_t start_us = 0;
  };

  int value(Track track) const;
  void Run(Track track, double from, double to);
  void Tick();
  void Finish();

  Control& owner_;
  bool fade_alpha_ = false;
  bool fade_hot_ = false;
  bool fade_width_ = false;
  bool fade_height_ = false;
  bool from_left_ = false;
  bool from_right_ = false;
  bool from_top_ = false;
  bool from_bottom_ = false;
  // Set while a hide runs: at its end the control's visible flag goes off.
  bool hiding_ = false;
  std::array<Animation, kTrackCount> tracks_{};
  std::array<bool, kTrackCount> active_{};  // the track's value applies (else the natural value)
  Timer timer_;
};

}  // namespace ui
