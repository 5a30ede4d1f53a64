#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "label.h"
#include "slider_track.h"

namespace ui {

// A bar filled from `min` to `value` of `max`, horizontally unless `hor` is false, in
// `progresscolor` and with `progressimage`.
class Progress : public Label {
 public:
  Progress();
  ~Progress() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  bool IsHorizontal() const { return horizontal_; }
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  double GetValue() const { return value_; }
  // Raises the value-change event when the value changes.
  void SetValue(double value);
  void SetRange(int min_value, int max_value);

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kProgressBar; }
  std::optional<std::string> GetAccessibleText() const override { return std::nullopt; }
  std::optional<native::AccessibleValue> GetAccessibleValue() const override;

 protected:
  void PaintStateImages(cairo_t* cr) override;
  // The filled part of `area` for the current value.
  Rect ProgressRect(const Rect& area) const;
  // 0..1 of the way from min to max.
  double Fraction() const;
  virtual void PaintProgress(cairo_t* cr);
  // Fills the part of the bar `bar` up to the value: the colour, then the image, stretched over the
  // filled part or (`isstretchfore` false) lying over the whole bar and cut at the value.
  void PaintFill(cairo_t* cr, const Rect& bar);

  bool horizontal_ = true;
  int min_ = 0;
  int max_ = 100;
  double value_ = 0;
  bool stretch_fore_ = true;
  std::string progress_color_;
  std::unique_ptr<Image> progress_image_;

 private:
  static const AttributeTable<Progress> kAttributes;
};

// A progress bar with a thumb at the value that the player moves: dragging the thumb, pressing on
// the bar (the thumb jumps there and follows the mouse) or with the arrow keys, in steps of `step`.
class Slider : public Progress {
 public:
  Slider();
  ~Slider() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  // A drag ends with the slider hidden or disabled: the window no longer sends it the release.
  void SetEnabled(bool enabled) override;
  void OnVisibilityChanged(bool visible) override;
  bool IsTabStop() const override { return IsKeyboardEnabled() && !IsNoFocus(); }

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
  void HandleKey(unsigned key);

  int step_ = 1;
  Size thumb_size_{10, 10};
  Rect bar_padding_;
  StateImages thumb_images_;
  bool thumb_hot_ = false;
  bool dragging_ = false;
  // How far from the thumb's centre it was grabbed, along the bar.
  int grab_offset_ = 0;
};

// A progress drawn as an arc of a ring.
class CircleProgress : public Progress {
 public:
  CircleProgress();
  ~CircleProgress() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

 protected:
  void PaintProgress(cairo_t* cr) override;

 private:
  static const AttributeTable<CircleProgress> kAttributes;
  bool circular_ = true;
  int circle_width_ = 1;
  bool clockwise_ = true;
  // The ring's colours are read from the colour table when the attribute is read.
  std::uint32_t background_ = 0;
  std::uint32_t foreground_ = 0;
  std::uint32_t gradient_ = 0;
  std::unique_ptr<Image> indicator_;
};

}  // namespace ui
