#pragma once

#include <string_view>

#include "box.h"

namespace ui {

// Shows one child at a time.
class TabBox : public Box {
 public:
  TabBox();
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  int GetCurSel() const { return selected_; }
  // Shows the child at `index` and hides the others; false for an index outside the children.
  bool SelectItem(int index);
  bool IsFadeSwitch() const { return fade_switch_; }
  void SetFadeSwitch(bool fade) { fade_switch_ = fade; }

 protected:
  void OnChildAdded(Control* child) override;

 private:
  static const AttributeTable<TabBox> kAttributes;
  void ShowChild(Control* child, bool show);

  int selected_ = -1;
  bool fade_switch_ = false;
};

}  // namespace ui
