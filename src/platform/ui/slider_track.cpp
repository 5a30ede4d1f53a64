#include "slider_track.h"

#include <algorithm>
#include <cstdint>

namespace ui {
namespace {

// The track's values are numbered: step k is min + k * step, and the last one is `max` itself.
struct Steps {
  std::int64_t min, max, unit;

  explicit Steps(const SliderTrack& track) : min(track.min), max(track.max), unit(std::max(1, track.step)) {}
  std::int64_t Last() const { return (max - min + unit - 1) / unit; }
  std::int64_t ValueOf(std::int64_t k) const { return std::min(min + std::clamp<std::int64_t>(k, 0, Last()) * unit, max); }
  // The step at or below `value`.
  std::int64_t Below(std::int64_t value) const { return (std::clamp(value, min, max) - min) / unit; }
};

}  // namespace

int SliderTrack::Snap(int value) const {
  if (max <= min) return min;
  Steps steps(*this);
  std::int64_t v = std::clamp<std::int64_t>(value, min, max);
  std::int64_t k = steps.Below(v);
  std::int64_t lower = steps.ValueOf(k);
  std::int64_t upper = steps.ValueOf(k + 1);
  // Halfway goes up, as a rounded number does.
  return static_cast<int>((v - lower) * 2 >= upper - lower ? upper : lower);
}

int SliderTrack::Move(int value, int count) const {
  if (max <= min) return min;
  Steps steps(*this);
  std::int64_t snapped = Snap(value);
  // `max` off the grid still counts as the step after the last whole one.
  std::int64_t k = (snapped - steps.min + steps.unit - 1) / steps.unit;
  return static_cast<int>(steps.ValueOf(k + count));
}

int SliderTrack::ValueAt(int offset, int length) const {
  if (max <= min || length <= 0) return min;
  std::int64_t span = std::int64_t{max} - min;
  std::int64_t at = std::clamp(offset, 0, length);
  return Snap(static_cast<int>(min + (at * span + length / 2) / length));
}

}  // namespace ui
