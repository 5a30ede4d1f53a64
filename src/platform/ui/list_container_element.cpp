/*
 * An option container that, when its parent is an ItemList, gives up its own Tab stop to the list
 * and passes newly gained selection and key presses up to it. Selection and events first run
 * through the option base. A weak flag taken before that call stops the forwarding when a handler
 * has destroyed the item.
 */
#include "list_container_element.h"

#include "events.h"

namespace ui {

ListContainerElement::ListContainerElement() { ApplyLabelDefaults("ListContainerElement"); }
std::string_view ListContainerElement::GetType() const { return "ListContainerElement"; }

ItemList* ListContainerElement::OwnerList() const { return dynamic_cast<ItemList*>(GetParent()); }

void ListContainerElement::SetWindow(Window* window, Box* parent) {
  OptionTemplate<Box>::SetWindow(window, parent);
  SetFocusPolicy(OwnerList() ? FocusPolicy::kPassedOver : FocusPolicy::kTabStop);
}

void ListContainerElement::Selected(bool selected, bool trigger_event) {
  bool was_selected = IsSelected();
  auto alive = GetWeakFlag();
  OptionTemplate<Box>::Selected(selected, trigger_event);
  // Only a change from unselected to selected reaches the list, so reselecting or unselecting
  // never calls OnItemSelected.
  if (alive.expired() || !selected || was_selected) return;
  if (ItemList* list = OwnerList()) list->OnItemSelected(this);
}

native::AccessibleStates ListContainerElement::GetAccessibleStates() const {
  native::AccessibleStates states = ButtonTemplate<Box>::GetAccessibleStates();
  states.selectable = true;
  states.selected = IsSelected();
  return states;
}

void ListContainerElement::HandleEvent(const EventArgs& args) {
  auto alive = GetWeakFlag();
  OptionTemplate<Box>::HandleEvent(args);
  if (args.type != EventType::kKeyDown || alive.expired()) return;
  if (ItemList* list = OwnerList()) list->HandleListKey(args);
}

}  // namespace ui
