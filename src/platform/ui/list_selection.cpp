/*
 * Works out where a keyboard move leaves the selection in a list with unselectable rows. It
 * searches from the clamped target back toward the starting row and, when that finds nothing, on
 * toward the end of the list.
 */
#include "list_selection.h"

#include <algorithm>

namespace ui {
namespace {

// The first selectable row from `from` to `to` (either direction, both included), or -1.
int FirstSelectable(int from, int to, const std::function<bool(int)>& selectable) {
  int step = from <= to ? 1 : -1;
  for (int row = from;; row += step) {
    if (selectable(row)) return row;
    if (row == to) return -1;
  }
}

}  // namespace

int MoveSelection(int current, int delta, int count, const std::function<bool(int)>& selectable) {
  if (count <= 0 || delta == 0) return current;
  if (current < 0 || current >= count) {
    // With nothing selected, Down by 1 targets row 0 and Down by 3 targets row 2, and any upward
    // move targets row 0.
    int target = std::clamp(delta > 0 ? delta - 1 : 0, 0, count - 1);
    int found = FirstSelectable(target, count - 1, selectable);
    return found >= 0 ? found : FirstSelectable(target, 0, selectable);
  }
  int target = std::clamp(current + delta, 0, count - 1);
  if (target == current) return current;
  int toward = delta > 0 ? current + 1 : current - 1;
  int found = FirstSelectable(target, toward, selectable);
  // Nothing selectable between target and current: e.g. current 2, delta 3, count 10 searches 5
  // down to 3 and then 5 up to 9.
  if (found < 0) found = FirstSelectable(target, delta > 0 ? count - 1 : 0, selectable);
  return found >= 0 ? found : current;
}

}  // namespace ui
