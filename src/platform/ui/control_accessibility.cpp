// How a control describes itself to assistive technologies (native/accessible.h).

#include "base/scoped_source.h"
#include "box.h"
#include "control.h"
#include "window.h"

namespace ui {
namespace {

// Work asked from outside the program runs on a later turn, as the window's own input would, and not
// at all once the control is gone.
void RunLater(const Control& control, std::function<void()> work) {
  base::ScopedSource::Idle(control.ToWeakCallback(std::move(work))).Detach();
}

}  // namespace

native::AccessibleRole Control::GetAccessibleRole() const {
  return IsContainer() ? native::AccessibleRole::kPanel : native::AccessibleRole::kFiller;
}

std::string Control::GetAccessibleName() const { return GetToolTipText(); }

native::AccessibleStates Control::GetAccessibleStates() const {
  native::AccessibleStates states;
  states.enabled = IsEnabled();
  states.focusable = IsTabStop();
  states.focused = IsFocused();
  return states;
}

void Control::DoAccessibleAction() {
  RunLater(*this, [this] {
    // As inside the window's input handling: a handler may remove this very control.
    Window::DispatchScope scope(window_);
    RunAccessibleAction();
  });
}

void Control::TakeAccessibleFocus() {
  RunLater(*this, [this] {
    if (IsVisible() && IsEnabled()) SetFocus();
  });
}

int Control::GetAccessibleChildCount() const {
  int count = 0;
  for (int i = 0; i < GetChildCount(); ++i) count += GetChildAt(i)->IsVisible() ? 1 : 0;
  return count;
}

native::AccessibleNode* Control::GetAccessibleChildAt(int index) const {
  for (int i = 0; i < GetChildCount(); ++i) {
    Control* child = GetChildAt(i);
    if (child->IsVisible() && index-- == 0) return child;
  }
  return nullptr;
}

int Control::GetAccessibleIndexInParent() const {
  if (!parent_) return 0;
  int index = 0;
  for (int i = 0; i < parent_->GetChildCount(); ++i) {
    Control* sibling = parent_->GetChildAt(i);
    if (sibling == this) break;
    index += sibling->IsVisible() ? 1 : 0;
  }
  return index;
}

native::AccessibleNode* Control::GetAccessibleParent() const {
  if (!parent_ || (window_ && parent_ == window_->GetRoot())) return nullptr;
  return parent_;
}

native::NativeWindow* Control::GetAccessibleHost() const { return window_ ? window_->GetNativeWindow() : nullptr; }

}  // namespace ui
