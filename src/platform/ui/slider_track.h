#pragma once

namespace ui {

// The values a slider can take: `min` to `max` in steps of `step` counted from `min` (`max` itself
// always reachable), and the value a point on its track stands for.
struct SliderTrack {
  int min = 0;
  int max = 100;
  int step = 1;  // below 1 counts as 1

  // `value` on the nearest step, within min..max.
  int Snap(int value) const;
  // The value `count` steps away from `value` (negative: towards `min`).
  int Move(int value, int count) const;
  // The value at `offset` pixels from the track's empty end on a track `length` pixels long.
  int ValueAt(int offset, int length) const;
};

}  // namespace ui
