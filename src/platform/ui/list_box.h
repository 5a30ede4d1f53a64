#pragma once

#include <string>
#include <string_view>

#include "item_list.h"
#include "scroll_box.h"

namespace ui {

class ListContainerElement;

// The list boxes: a scrollable container of items with one selected item at most; `ListBox` lays
// them one over the other, `HListBox` and `VListBox` in a row or a column, `TileListBox` in a grid,
// `VirtualListBox` top to bottom. A click or the keyboard (arrows, Home/End, Page Up/Down) selects;
// each item raises its select and unselect events.
class ListBox : public ScrollBox, public ItemList {
 public:
  // `element` is the element name, which decides the layout.
  explicit ListBox(std::string_view element = "ListBox");
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kList; }
  // With `scrollselect` the wheel moves the selection instead of the view.
  bool ScrollByWheel(int wheel_delta) override;

  bool IsScrollSelect() const { return scroll_select_; }
  // The selected row (for most lists the index of the item among the list's children), -1 for none.
  virtual int GetCurSel() const;
  // Selects the item of `row` (the one before unselected) and scrolls it into view; false when that
  // row holds nothing selectable.
  virtual bool SelectItem(int row);
  bool HandleListKey(const EventArgs& args) override;
  // The row a key moves the selection to from row `from` (-1 for none): the selectable row nearest
  // the key's target, `from` when the key moves nothing.
  int RowAfterKey(int from, Key key) const;
  // Scrolls the row into view.
  virtual void EnsureRowVisible(int row);
  // True when the row holds an item that can be selected: shown and enabled.
  virtual bool IsSelectableRow(int row) const;
  void OnItemSelected(ListContainerElement* item) override;

 protected:
  void OnChildAdded(Control* child) override;
  virtual int RowCount() const { return GetCount(); }
  // Rows that a page holds, for Page Up/Down (lines of items in a grid).
  virtual int PageRows() const;

 private:
  static const AttributeTable<ListBox> kAttributes;
  // How far a key moves the selection, in rows; 0 for keys that do not move it.
  int RowsForKey(Key key) const;
  bool MoveSelectionBy(int rows);

  std::string type_;
  bool scroll_select_ = false;
};

}  // namespace ui
