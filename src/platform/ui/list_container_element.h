#pragma once

#include <string_view>

#include "item_list.h"
#include "option.h"

namespace ui {

// An item of a list box: an option container. Its list keeps one item selected at most, and takes
// the keys that move the selection.
class ListContainerElement : public OptionTemplate<Box> {
 public:
  ListContainerElement();
  std::string_view GetType() const override;
  void Selected(bool selected, bool trigger_event = true) override;
  void HandleEvent(const EventArgs& args) override;
  // Inside a list the list is the stop of the Tab key, its items none: the arrows move within it.
  void SetWindow(Window* window, Box* parent) override;
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kListItem; }
  // Selected in its list, not checked.
  native::AccessibleStates GetAccessibleStates() const override;

 private:
  ItemList* OwnerList() const;
};

}  // namespace ui
