/*
 * Implements exclusive options for plain controls and for boxes. Each option with a non-empty
 * group registers itself in its window's list for that group, and selecting one unselects the
 * other members of that list. Registration happens when the option is attached to a window and
 * when its group changes. Removal happens when the group changes and when the option is destroyed.
 */
#include "option.h"

#include <algorithm>

#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

template <typename InheritType>
OptionTemplate<InheritType>::OptionTemplate() {
  this->ApplyLabelDefaults(std::is_same_v<InheritType, Box> ? "OptionBox" : "Option");
}

template <typename InheritType>
OptionTemplate<InheritType>::~OptionTemplate() {
  if (Window* window = this->GetWindow()) window->RemoveFromOptionGroups(this);
}

template <typename InheritType>
std::string_view OptionTemplate<InheritType>::GetType() const {
  return std::is_same_v<InheritType, Box> ? "OptionBox" : "Option";
}

template <typename InheritType>
const AttributeTable<OptionTemplate<InheritType>> OptionTemplate<InheritType>::kAttributes{
    skin::attributes::kOption,
    {
        {"group", [](OptionTemplate& o, std::string_view v) { o.SetGroup(v); }},
    }};

template <typename InheritType>
void OptionTemplate<InheritType>::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) CheckBoxTemplate<InheritType>::SetAttribute(name, value);
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetWindow(Window* window, Box* parent) {
  CheckBoxTemplate<InheritType>::SetWindow(window, parent);
  Register();
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetGroup(std::string_view group) {
  if (Window* window = this->GetWindow()) window->RemoveFromOptionGroups(this);
  group_ = group;
  Register();
}

template <typename InheritType>
void OptionTemplate<InheritType>::Register() {
  Window* window = this->GetWindow();
  // With no window or no group there is no list to join; the find keeps an option from being
  // listed twice.
  if (!window || group_.empty()) return;
  std::vector<Control*>& members = window->OptionGroup(group_);
  if (std::find(members.begin(), members.end(), this) == members.end()) members.push_back(this);
}

template <typename InheritType>
void OptionTemplate<InheritType>::Selected(bool selected, bool trigger_event) {
  // Returning on an unchanged state keeps a repeated select from firing events or walking the
  // group again.
  if (selected == this->selected_) return;
  CheckBoxTemplate<InheritType>::Selected(selected, trigger_event);
  Window* window = this->GetWindow();
  if (!selected || !window || group_.empty()) return;
  // A copy: unselecting runs handlers that may change the group.
  std::vector<Control*> members = window->OptionGroup(group_);
  for (Control* member : members) {
    if (member == this) continue;
    // UnselectByGroup calls the check box's Selected, not this one, so unselecting a member never
    // starts this group loop again.
    if (auto* option = dynamic_cast<OptionGroupMember*>(member)) option->UnselectByGroup();
  }
}

template <typename InheritType>
void OptionTemplate<InheritType>::Activate() {
  if (!this->IsEnabled()) return;
  auto alive = this->GetWeakFlag();
  Selected(true, true);
  // The weak flag stops the base activation when a selection handler has destroyed the option.
  if (!alive.expired()) ButtonTemplate<InheritType>::Activate();
}

template class OptionTemplate<Control>;
template class OptionTemplate<Box>;

}  // namespace ui
