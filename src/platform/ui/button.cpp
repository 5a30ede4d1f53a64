#include "button.h"


#include <type_traits>

namespace ui {

template <typename InheritType>
ButtonTemplate<InheritType>::ButtonTemplate() {
  this->ApplyLabelDefaults(std::is_same_v<InheritType, Box> ? "ButtonBox" : "Button");
  this->SetFocusPolicy(Control::FocusPolicy::kTabStop);
}

template <typename InheritType>
std::string_view ButtonTemplate<InheritType>::GetType() const {
  return std::is_same_v<InheritType, Box> ? "ButtonBox" : "Button";
}

template <typename InheritType>
void ButtonTemplate<InheritType>::HandleEvent(const EventArgs& args) {
  // A click is a left press and release over the button; the window sends the release to the
  // control that was pressed, wherever the mouse went meanwhile.
  bool click = args.type == EventType::kButtonUp && args.button == 1 && this->IsEnabled() &&
               this->GetState() == ControlState::kPushed && this->GetPos().Contains(args.mouse);
  bool key = args.type == EventType::kKeyDown && (args.key == Key::kReturn || args.key == Key::kSpace);
  auto alive = this->GetWeakFlag();
  LabelTemplate<InheritType>::HandleEvent(args);
  if ((click || key) && !alive.expired()) Activate();
}

template <typename InheritType>
void ButtonTemplate<InheritType>::Activate() {
  if (!this->IsEnabled()) return;
  this->FireEvent(EventType::kClick);
}

template class ButtonTemplate<Control>;
template class ButtonTemplate<Box>;

}  // namespace ui
