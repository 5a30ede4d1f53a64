#pragma once

namespace ui {

// The arithmetic of a scroll bar, apart from any drawing: how long the thumb is and where it lies on
// a track of a given length, and which position a dragged thumb stands for.
struct ScrollRange {
  int range = 0;     // the largest position; 0 when there is nothing to scroll
  int page = 0;      // the length in view, what one page moves; 0 takes the track's length
  int position = 0;  // 0..range

  // `position` moved to where `to` lies within 0..range.
  int Clamp(int to) const;
  // The thumb's length on a track of `track` pixels: the share of the content in view, never shorter
  // than `min_thumb` nor longer than the track.
  int ThumbLength(int track, int min_thumb) const;
  // The distance of the thumb's start from the track's start.
  int ThumbOffset(int track, int min_thumb) const;
  // The position after the thumb, grabbed at `from`, is dragged `delta` pixels along the track: the
  // thumb follows the mouse, and a drag back to where it started gives `from` again.
  int DragPosition(int from, int delta, int track, int min_thumb) const;
  // What one page moves on a track of `track` pixels.
  int PageStep(int track) const { return page > 0 ? page : track; }
};

// The scroll position that brings the span `start`..`end` (content coordinates) into a view of
// `view_length` showing content from `scroll` on, moving as little as it can; a span longer than the
// view shows its start.
int ScrollToShow(int start, int end, int view_length, int scroll);

// Whole notches of a wheel turn (120 each); a smaller turn still counts as one.
int WheelSteps(int wheel_delta);

}  // namespace ui
