#pragma once

#include <memory>
#include <vector>

#include "list_box.h"

namespace ui {

class ListContainerElement;

// A list that makes items only for the rows in view, from a data provider: ten thousand rows cost
// what a screenful does. The items are made by the provider and filled again for whichever row
// comes into view; the selection is kept by row. Without a provider it lists its own children.
class VirtualListBox : public ListBox {
 public:
  class DataProvider {
   public:
    virtual ~DataProvider() = default;
    virtual int GetItemCount() const = 0;
    // A new item; the list fills it for a row whenever that row comes into view. Every row is as
    // high as the first item made.
    virtual std::unique_ptr<ListContainerElement> CreateItem() = 0;
    virtual void FillItem(ListContainerElement& item, int row) = 0;
  };

  VirtualListBox();
  ~VirtualListBox() override;
  void SetDataProvider(std::unique_ptr<DataProvider> provider);
  // The provider's rows changed: their count and the items in view are taken again.
  void Refresh();
  // The row an item of the list shows, -1 for none.
  int RowOfItem(const Control* item) const;
  int GetRowHeight() const { return row_height_; }

  int GetCurSel() const override;
  bool SelectItem(int row) override;
  void OnItemSelected(ListContainerElement* item) override;
  void EnsureRowVisible(int row) override;
  bool IsSelectableRow(int row) const override;

 protected:
  Size MeasureContent(const Rect& view) override;
  void ArrangeContent(const Rect& view, Size content) override;
  int RowCount() const override;
  int PageRows() const override;

 private:
  struct Slot {
    ListContainerElement* item;
    int row;  // the row it is filled for, -1 for none
  };
  // The slot that row `row` is shown in while in view.
  Slot* SlotForRow(int row);
  void ResizePool(size_t size);

  std::unique_ptr<DataProvider> provider_;
  int row_count_ = 0;
  int row_height_ = 0;
  int selected_row_ = -1;
  bool filling_ = false;
  std::vector<Slot> pool_;
};

}  // namespace ui
