/*
 * Works out which rows of a column of equal rows a scrolled view shows, in 64-bit arithmetic so a
 * large row count cannot overflow the content height.
 */
#include "visible_rows.h"

#include <algorithm>
#include <cstdint>

namespace ui {

VisibleRows VisibleRows::Of(int row_count, int row_height, int view_height, int scroll) {
  if (row_count <= 0 || row_height <= 0 || view_height <= 0) return {};
  std::int64_t content = std::int64_t{row_count} * row_height;
  // For 10 rows of 20 in a 50-pixel view scrolled to 30: first 1, end 80, so last 4, count 3 and
  // top -10.
  std::int64_t at = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, content - view_height));
  auto first = static_cast<int>(at / row_height);
  std::int64_t end = std::min(content, at + view_height);
  auto last = static_cast<int>((end + row_height - 1) / row_height);
  return VisibleRows{first, last - first, static_cast<int>(std::int64_t{first} * row_height - at)};
}

int VisibleRows::MostInView(int row_height, int view_height) {
  if (row_height <= 0 || view_height <= 0) return 0;
  // A view that starts inside a row shows one more than fits whole.
  return (view_height + row_height - 1) / row_height + 1;
}

}  // namespace ui
