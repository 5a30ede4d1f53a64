#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "progress.h"

namespace ui {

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
