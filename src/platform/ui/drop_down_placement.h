#pragma once

#include "ui_types.h"

namespace ui {

// Where a drop-down list of `list` size opens for a control at `anchor` (screen coordinates): right
// below it, left edges together; above it when `above` asks for it or when below it would cross the
// bottom of `work_area`. A list that fits on neither side opens on the side with more room, cut to
// that room, and one asked to open above that only fits below opens below. Moved sideways (and cut)
// to stay inside the work area; an empty work area (none known) places it without limits.
Rect PlaceDropDown(const Rect& anchor, Size list, const Rect& work_area, bool above);

}  // namespace ui
