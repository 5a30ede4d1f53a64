#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "label.h"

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

}  // namespace ui
