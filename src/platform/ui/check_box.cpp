/*
 * Adds a selected flag to a button. Activate toggles the flag before the click is raised. While
 * the box is selected, painting and the text colour use the selected* slots, falling back to the
 * button's own only when no such slot is set. Attribute setters fill arrays indexed by
 * ControlState, and names this table lacks go to the button.
 */
#include "check_box.h"

#include <algorithm>
#include <type_traits>

#include "global_manager.h"
#include "image.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {
namespace {

template <typename Array>
bool AnySet(const Array& slots) {
  // A colour slot counts as set when its string is not empty.
  return std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return static_cast<bool>(!slot.empty()); });
}

template <typename Images>
bool AnyImage(const Images& images) {
  return std::any_of(images.begin(), images.end(), [](const auto& image) { return image != nullptr; });
}

}  // namespace

template <typename InheritType>
CheckBoxTemplate<InheritType>::CheckBoxTemplate() {
  this->ApplyLabelDefaults(std::is_same_v<InheritType, Box> ? "CheckBoxBox" : "CheckBox");
}

template <typename InheritType>
CheckBoxTemplate<InheritType>::~CheckBoxTemplate() = default;

template <typename InheritType>
std::string_view CheckBoxTemplate<InheritType>::GetType() const {
  return std::is_same_v<InheritType, Box> ? "CheckBoxBox" : "CheckBox";
}

template <typename InheritType>
const AttributeTable<CheckBoxTemplate<InheritType>> CheckBoxTemplate<InheritType>::kAttributes{
    skin::attributes::kCheckBox,
    {
        {"selected", [](CheckBoxTemplate& c, std::string_view v) { c.Selected(skin::ParseBool(v), true); }},
        {"selectedtextcolor",
         [](CheckBoxTemplate& c, std::string_view v) {
           c.selected_text_color_ = v;
           c.Invalidate();
         }},
        {"selectedfore*image",
         [](CheckBoxTemplate& c, std::string_view v, ControlState state) {
           // The state taken from the attribute name (hot in a name such as selectedforehotimage)
           // picks the array slot.
           Control::SetImageSlot(c.selected_fore_images_[static_cast<size_t>(state)], v);
           c.Invalidate();
         }},
        {"selected*image",
         [](CheckBoxTemplate& c, std::string_view v, ControlState state) {
           Control::SetImageSlot(c.selected_images_[static_cast<size_t>(state)], v);
           c.Invalidate();
         }},
        {"selected*color",
         [](CheckBoxTemplate& c, std::string_view v, ControlState state) {
           c.selected_colors_[static_cast<size_t>(state)] = v;
           c.Invalidate();
         }},
    }};

template <typename InheritType>
void CheckBoxTemplate<InheritType>::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) ButtonTemplate<InheritType>::SetAttribute(name, value);
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::Selected(bool selected, bool trigger_event) {
  // When the state is unchanged, this returns early: there is no repaint, no accessibility notice
  // and no event.
  if (selected == selected_) return;
  selected_ = selected;
  this->Invalidate();
  this->NotifyAccessibleChanged();
  // Selecting through an attribute passes true, so a skin's `selected` also raises the event.
  if (trigger_event) this->FireEvent(selected ? EventType::kSelect : EventType::kUnselect);
}

template <typename InheritType>
native::AccessibleStates CheckBoxTemplate<InheritType>::GetAccessibleStates() const {
  native::AccessibleStates states = ButtonTemplate<InheritType>::GetAccessibleStates();
  states.checkable = true;
  states.checked = selected_;
  return states;
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::Activate() {
  if (!this->IsEnabled()) return;
  // If this flag has expired after the select or unselect handlers ran, the click is not raised.
  // Otherwise the button's Activate raises it after checking enabled again.
  auto alive = this->GetWeakFlag();
  Selected(!selected_, true);
  if (!alive.expired()) ButtonTemplate<InheritType>::Activate();
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintStateColors(cairo_t* cr) {
  // Falls back only when no selected colour is set at all; once any is set, states with an empty
  // slot paint no colour.
  if (!selected_ || !AnySet(selected_colors_)) {
    ButtonTemplate<InheritType>::PaintStateColors(cr);
    return;
  }
  this->PaintStateLayer([&](ControlState state, int alpha) {
    const std::string& colour = selected_colors_[static_cast<size_t>(state)];
    if (!colour.empty()) this->FillColor(cr, colour, alpha);
  });
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintStateImages(cairo_t* cr) {
  // The back images go first and the fore images over them, each through its own state layer; a
  // null slot is passed to DrawImageSlot as it is.
  if (!selected_ || (!AnyImage(selected_images_) && !AnyImage(selected_fore_images_))) {
    ButtonTemplate<InheritType>::PaintStateImages(cr);
    return;
  }
  for (auto* images : {&selected_images_, &selected_fore_images_}) {
    this->PaintStateLayer([&](ControlState state, int alpha) {
      std::unique_ptr<Image>& image = (*images)[static_cast<size_t>(state)];
      this->DrawImageSlot(cr, image, alpha);
    });
  }
}

template <typename InheritType>
std::string CheckBoxTemplate<InheritType>::CurrentTextColor() const {
  // A disabled control keeps the button's colour even when selected.
  if (selected_ && !selected_text_color_.empty() && this->IsEnabled()) return selected_text_color_;
  return ButtonTemplate<InheritType>::CurrentTextColor();
}

template class CheckBoxTemplate<Control>;
template class CheckBoxTemplate<Box>;

}  // namespace ui
