/*
 * Keeps one child page shown by index, either by setting visibility or, with fade switching on, by
 * keeping pages visible and fading their alpha while only the selected one takes mouse input.
 */
#include "tab_box.h"

#include "animation.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

TabBox::TabBox() { ApplyElementDefaults("TabBox"); }
std::string_view TabBox::GetType() const { return "TabBox"; }

const AttributeTable<TabBox> TabBox::kAttributes{
    skin::attributes::kTabBox,
    {
        {"selectedid",
         [](TabBox& b, std::string_view v) {
           int index = skin::ParseInt(v);
           // An index SelectItem rejects is still stored, so a selectedid read before the children
           // exist shows that page when it is added.
           if (!b.SelectItem(index)) b.selected_ = index;
         }},
        {"fadeswitch", [](TabBox& b, std::string_view v) { b.SetFadeSwitch(skin::ParseBool(v)); }},
    }};

void TabBox::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Box::SetAttribute(name, value);
}

void TabBox::OnChildAdded(Control* child) {
  int index = GetItemIndex(child);
  // With nothing selected, the first visible child is taken as it is; children before it go
  // through ShowChild as not selected.
  if (selected_ == -1) {
    // The first visible child becomes the page shown.
    if (child->IsVisible()) {
      selected_ = index;
      return;
    }
  }
  ShowChild(child, index == selected_);
}

bool TabBox::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  selected_ = index;
  for (int i = 0; i < GetCount(); ++i) ShowChild(GetItemAt(i), i == index);
  return true;
}

void TabBox::ShowChild(Control* child, bool show) {
  if (!fade_switch_) {
    child->SetVisible(show);
    return;
  }
  // Pages stay in place; the one shown fades in over the others, which take no mouse input.
  child->SetVisible(true);
  child->SetMouseEnabled(show);
  ControlAnimations& animations = child->Animations();
  // Visibility fades set up on the child are left alone; otherwise an alpha fade is enabled before
  // FadeAlpha runs.
  if (!animations.HasVisibilityFades()) animations.Enable(ControlAnimations::Fade::kAlpha, !show);
  animations.FadeAlpha(show);
}

}  // namespace ui
