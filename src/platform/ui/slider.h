#pragma once

#include <optional>
#include <string_view>

#include "progress.h"
#include "slider_track.h"

namespace ui {

// A progress bar with a thumb at the value that the player moves: dragging the thumb, pressing on
// the bar (the thumb jumps there and follows the mouse) or with the arrow keys, in steps of `step`.
class Slider : public Progress {
 public:
  Slider();
  ~Slider() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  // A drag ends when the window no longer sends the slider the release.
  void OnCaptureLost() override;
  // A notch of the wheel moves the value a step, up for away from the player; the slider takes every
  // turn over it, so the page around does not jump once the thumb reaches an end.
  bool ScrollByWheel(int wheel_delta) override;

  int GetChangeStep() const { return step_; }
  Rect GetThumbRect() const;

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kSlider; }
  std::optional<native::AccessibleValue> GetAccessibleValue() const override;

 protected:
  void PaintProgress(cairo_t* cr) override;

 private:
  static const AttributeTable<Slider> kAttributes;
  Rect BarRect() const;
  SliderTrack Track() const;
  // The value under the mouse at `point`, allowing for where the thumb was grabbed.
  int ValueAtPoint(Point point) const;
  void SetThumbHot(bool hot);
  void HandleKey(Key key);

  int step_ = 1;
  Size thumb_size_{10, 10};
  Rect bar_padding_;
  StateImages thumb_images_;
  bool thumb_hot_ = false;
  bool dragging_ = false;
  // How far from the thumb's centre it was grabbed, along the bar.
  int grab_offset_ = 0;
};

}  // namespace ui
