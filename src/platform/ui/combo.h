#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "box.h"
#include "text_layout.h"
#include "window_ref.h"

namespace ui {

class ListBox;
class ComboDropDown;

// A drop-down list: the children written inside it are the items of its drop-down list, never
// drawn in the combo box itself. A click, F4 or Alt+Down opens the list in a popup window; there the
// mouse and the keys move a highlight, and a click or Enter chooses.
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
  // A combo hidden, disabled or removed closes its list.
  void OnCaptureLost() override;
  // Chooses the item of the drop-down list at `index` and raises the select event. False when that
  // item cannot be chosen.
  bool SelectItem(int index);
  int GetCurSel() const;

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kComboBox; }
  // The chosen item's text, else the tooltip.
  std::string GetAccessibleName() const override;

  // The drop-down list: a vertical list box with padding and borders of 1 and a vertical scroll bar.
  ListBox& GetListBox() { return *list_; }
  const ListBox& GetListBox() const { return *list_; }
  Size GetDropBoxSize() const { return drop_box_size_; }
  bool IsPopupTop() const { return popup_top_; }
  const std::string& GetDropBoxAttributes() const { return drop_box_attributes_; }
  // The size the drop-down list opens at: `dropboxsize` wide (the combo's width for 0), as high as
  // its visible items plus its border, up to the `dropboxsize` height.
  Size DropListSize();

  // Opens the drop-down list in a popup window below the combo (see PlaceDropDown); false when it
  // cannot open (the combo hidden, disabled or in no window on screen, the desktop refusing the
  // popup its input).
  bool OpenDropDown();
  // Closes the list without choosing.
  void CloseDropDown();
  bool IsDroppedDown() const;
  // The popup window while the list is open, else nullptr.
  Window* GetDropDownWindow() const;

 protected:
  void PaintText(cairo_t* cr) override;

 private:
  friend class ComboDropDown;
  // The popup went: the list is the combo's again.
  void OnDropDownClosed();

  static const AttributeTable<Combo> kAttributes;
  std::unique_ptr<ListBox> list_;
  std::string drop_box_attributes_;
  Size drop_box_size_{0, 150};
  bool popup_top_ = false;
  TextLayout chosen_text_;
  WindowRef<ComboDropDown> drop_down_;
};

}  // namespace ui
