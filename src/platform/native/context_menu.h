#pragma once

// A menu of commands popped up over a window, drawn by the desktop like its own context menus.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace native {

class NativeWindow;

struct MenuItem {
  // "_" marks the access letter; an empty label is a separator. Shown in the desktop's language
  // where GTK has the words (the usual editing commands).
  std::string label;
  bool enabled = true;
};

// Pops up `items` below `anchor` (client coordinates of `window`). `chosen` gets the index of the item
// the user picks, on the UI thread; a dismissed menu calls nothing.
void PopUpMenu(NativeWindow& window, const base::Rect& anchor, const std::vector<MenuItem>& items,
               std::function<void(size_t)> chosen);

}  // namespace native
