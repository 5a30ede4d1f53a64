#pragma once

#include <array>
#include <string>
#include <string_view>

#include "button.h"

namespace ui {

// A button with a selected state that a click toggles; while selected it draws its `selected*`
// colours, images and text colour where it has them.
//
// Instantiated for Control and Box only (check_box.cpp).
template <typename InheritType = Control>
class CheckBoxTemplate : public ButtonTemplate<InheritType> {
 public:
  CheckBoxTemplate();
  ~CheckBoxTemplate() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  bool IsSelected() const { return selected_; }
  // Selects or unselects; raises the select or unselect event when the state changes and
  // `trigger_event` is set.
  virtual void Selected(bool selected, bool trigger_event = true);
  // A click toggles the selection, then raises the click event.
  void Activate() override;

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kCheckBox; }
  native::AccessibleStates GetAccessibleStates() const override;

 protected:
  void PaintStateColors(cairo_t* cr) override;
  void PaintStateImages(cairo_t* cr) override;
  std::string CurrentTextColor() const override;

  bool selected_ = false;
  std::array<std::string, Control::kStateCount> selected_colors_;
  typename Control::StateImages selected_images_;
  typename Control::StateImages selected_fore_images_;
  std::string selected_text_color_;

 private:
  static const AttributeTable<CheckBoxTemplate> kAttributes;
};

extern template class CheckBoxTemplate<Control>;
extern template class CheckBoxTemplate<Box>;

using CheckBox = CheckBoxTemplate<Control>;
using CheckBoxBox = CheckBoxTemplate<Box>;

}  // namespace ui
