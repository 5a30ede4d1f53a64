/*
 * Works out the screen rectangle of a drop-down list from its anchor, its size and the work area,
 * cutting it to fit the side it opens on.
 */
#include "drop_down_placement.h"

#include <algorithm>

namespace ui {

Rect PlaceDropDown(const Rect& anchor, Size list, const Rect& work_area, bool above) {
  if (work_area.IsEmpty()) {
    return Rect::FromXYWH(anchor.left, above ? anchor.top - list.cy : anchor.bottom, list.cx, list.cy);
  }
  int width = std::min(list.cx, work_area.Width());
  int left = std::clamp(anchor.left, work_area.left, work_area.right - width);
  int room_below = std::max(0, work_area.bottom - anchor.bottom);
  int room_above = std::max(0, anchor.top - work_area.top);
  bool fits_below = list.cy <= room_below;
  bool fits_above = list.cy <= room_above;
  // Example: anchor from 700 to 720 in a work area from 0 to 768, list 200 high, above false. Room
  // below is 48, so it does not fit; 700 above fits, so it opens above with its top at 500.
  bool open_above = above ? fits_above || (!fits_below && room_above >= room_below)
                          : !fits_below && (fits_above || room_above > room_below);
  int height = std::min(list.cy, open_above ? room_above : room_below);
  return Rect::FromXYWH(left, open_above ? anchor.top - height : anchor.bottom, width, height);
}

}  // namespace ui
