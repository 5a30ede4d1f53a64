#pragma once

#include "events.h"

namespace ui {

class ListContainerElement;

// What an item asks of the list it sits in: the list keeps the selection single and moves it by
// the keys pressed on its items. Items know their list only through this, so lists and items do
// not depend on each other.
class ItemList {
 public:
  // One of the list's items became selected (by a click, a key or the program).
  virtual void OnItemSelected(ListContainerElement* item) = 0;
  // A key pressed on the list or on one of its items: true when it moved the selection or the view.
  virtual bool HandleListKey(const EventArgs& args) = 0;

 protected:
  ~ItemList() = default;
};

}  // namespace ui
