/*
 * Computes a scroll bar's thumb length and place and turns a thumb drag back into a position, with
 * 64-bit intermediates so track-times-range products cannot overflow int. ThumbOffset and
 * DragPosition both take the thumb length from ThumbLength, so they divide by the same free
 * travel. It also picks the scroll that brings a span into view and counts wheel notches.
 */
#include "scroll_range.h"

#include <algorithm>
#include <cstdint>

namespace ui {

int ScrollRange::Clamp(int to) const { return std::clamp(to, 0, std::max(0, range)); }

int ScrollRange::ThumbLength(int track, int min_thumb) const {
  if (track <= 0) return 0;
  if (range <= 0) return track;
  std::int64_t shown = PageStep(track);
  // Track 200, page 50, range 150: 200 * 50 / (50 + 150) gives a 50-pixel thumb.
  auto share = static_cast<int>(std::int64_t{track} * shown / (shown + range));
  return std::clamp(share, std::min(std::max(0, min_thumb), track), track);
}

int ScrollRange::ThumbOffset(int track, int min_thumb) const {
  int free = track - ThumbLength(track, min_thumb);
  if (range <= 0 || free <= 0) return 0;
  return static_cast<int>(std::int64_t{free} * Clamp(position) / range);
}

int ScrollRange::DragPosition(int from, int delta, int track, int min_thumb) const {
  int free = track - ThumbLength(track, min_thumb);
  if (range <= 0 || free <= 0) return Clamp(from);
  std::int64_t moved = std::int64_t{delta} * range;
  // Rounded to the nearest position, away from zero as much as towards it.
  moved = moved >= 0 ? (moved + free / 2) / free : -((-moved + free / 2) / free);
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{from} + moved, 0, range));
}

int ScrollToShow(int start, int end, int view_length, int scroll) {
  if (start < scroll || end - start > view_length) return start;
  if (end > scroll + view_length) return end - view_length;
  return scroll;
}

int WheelSteps(int wheel_delta) {
  int steps = wheel_delta / 120;
  // A 30-unit turn gives 0 whole notches, so it is counted as 1.
  if (steps == 0 && wheel_delta != 0) steps = wheel_delta > 0 ? 1 : -1;
  return steps;
}

}  // namespace ui
