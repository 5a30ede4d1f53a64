#pragma once

#include "label.h"

namespace ui {

// A label that raises the click event when the left button is pressed and released over it (or
// Return / Space is pressed while it has the focus).
//
// Instantiated for Control and Box only (button.cpp).
template <typename InheritType = Control>
class ButtonTemplate : public LabelTemplate<InheritType> {
 public:
  ButtonTemplate();
  std::string_view GetType() const override;
  void HandleEvent(const EventArgs& args) override;
  bool KeepsCaptionPress() const override { return true; }
  // Raises the click event as a click would.
  virtual void Activate();

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kPushButton; }
  // A button says its text as its name; it has no text to read beyond that.
  std::optional<std::string> GetAccessibleText() const override { return std::nullopt; }
  bool HasAccessibleAction() const override { return true; }

 protected:
  void RunAccessibleAction() override { Activate(); }
};

extern template class ButtonTemplate<Control>;
extern template class ButtonTemplate<Box>;

using Button = ButtonTemplate<Control>;
using ButtonBox = ButtonTemplate<Box>;

}  // namespace ui
