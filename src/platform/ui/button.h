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
  bool IsTabStop() const override { return this->IsKeyboardEnabled() && !this->IsNoFocus(); }
  // Raises the click event as a click would.
  virtual void Activate();
};

extern template class ButtonTemplate<Control>;
extern template class ButtonTemplate<Box>;

using Button = ButtonTemplate<Control>;
using ButtonBox = ButtonTemplate<Box>;

}  // namespace ui
