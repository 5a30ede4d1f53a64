#pragma once

namespace ui {

// The rows of a column of equal rows that a view shows: all a virtual list makes items for.
struct VisibleRows {
  int first = 0;  // the first row in view, partly or whole
  int count = 0;  // how many rows from `first` are in view
  int top = 0;    // where `first` starts, relative to the view's top (0 or above it)

  // For `row_count` rows of `row_height` pixels, seen through a view `view_height` high that shows
  // the content from `scroll` on (clamped to the content).
  static VisibleRows Of(int row_count, int row_height, int view_height, int scroll);
  // The most rows a view `view_height` high can show at once, at any scroll position.
  static int MostInView(int row_height, int view_height);
};

}  // namespace ui
