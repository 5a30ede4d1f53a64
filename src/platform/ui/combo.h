#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "box.h"
#include "text.h"

namespace ui {

class ListBox;

// A drop-down list: the children written inside it are the items of its drop-down list, never
// drawn in the combo box itself.
class Combo : public Box {
 public:
  Combo();
  ~Combo() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  bool Add(std::unique_ptr<Control> control) override;
  bool AddAt(std::unique_ptr<Control> control, int index) override;
  // Up and Down choose the previous or next item.
  void HandleEvent(const EventArgs& args) override;
  // Chooses the item of the drop-down list at `index` and raises the select event. False when that
  // item cannot be chosen.
  bool SelectItem(int index);
  int GetCurSel() const;

  // The drop-down list: a vertical list box with padding and borders of 1 and a vertical scroll bar.
  ListBox& GetListBox() { return *list_; }
  const ListBox& GetListBox() const { return *list_; }
  Size GetDropBoxSize() const { return drop_box_size_; }
  bool IsPopupTop() const { return popup_top_; }
  const std::string& GetDropBoxAttributes() const { return drop_box_attributes_; }
  // The size the drop-down list opens at: `dropboxsize` wide (the combo's width for 0), as high as
  // its visible items plus its border, up to the `dropboxsize` height.
  Size DropListSize();

 protected:
  void PaintText(cairo_t* cr) override;

 private:
  static const AttributeTable<Combo> kAttributes;
  std::unique_ptr<ListBox> list_;
  std::string drop_box_attributes_;
  Size drop_box_size_{0, 150};
  bool popup_top_ = false;
  TextLayout chosen_text_;
};

}  // namespace ui
