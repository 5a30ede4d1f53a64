#pragma once

#include <functional>

namespace ui {

// Where a key moves the single selection of a list of `count` rows, some of which cannot be selected
// (hidden, disabled or not items at all). `current` is the selected row, -1 for none; `delta` is the
// move in rows (one for an arrow, a page's worth for Page Up/Down, `count` for Home/End). The answer
// is the selectable row nearest to the target, short of it rather than past it, or `current` when no
// selectable row lies that way. With nothing selected, every move starts from the first row.
int MoveSelection(int current, int delta, int count, const std::function<bool(int row)>& selectable);

}  // namespace ui
