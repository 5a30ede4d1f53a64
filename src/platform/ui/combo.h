#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "box.h"

namespace ui {

class ListBox;

// A drop-down list: its children are the list's items. This version keeps the list and its
// settings; opening it comes with the list behaviour.
class Combo : public Box {
 public:
  Combo();
  ~Combo() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  // The drop-down list: a vertical list box with padding and borders of 1 and a vertical scroll bar.
  ListBox& GetListBox() { return *list_; }
  Size GetDropBoxSize() const { return drop_box_size_; }
  bool IsPopupTop() const { return popup_top_; }
  const std::string& GetDropBoxAttributes() const { return drop_box_attributes_; }

 private:
  static const AttributeTable<Combo> kAttributes;
  std::unique_ptr<ListBox> list_;
  std::string drop_box_attributes_;
  Size drop_box_size_{0, 150};
  bool popup_top_ = false;
};

}  // namespace ui
