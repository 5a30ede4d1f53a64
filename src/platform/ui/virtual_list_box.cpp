/*
 * Keeps a small pool of provider-made items and refills them for whichever rows scroll into view;
 * with no provider set, each override falls back to plain ListBox behaviour. Measuring reports the
 * row count times a row height taken from the first item made. Arranging sizes the pool to the
 * most rows a view can show and puts row r in slot r modulo the pool size, refilling a slot only
 * when its row changes. The selection is kept as a row number, so it survives its item being
 * reused for another row.
 */
#include "virtual_list_box.h"

#include <algorithm>
#include <utility>

#include "list_container_element.h"
#include "visible_rows.h"
#include "window.h"

namespace ui {

VirtualListBox::VirtualListBox() : ListBox("VirtualListBox") {}
VirtualListBox::~VirtualListBox() = default;

// The old items are removed before the provider changes, and the row height is cleared so the new
// provider's first item sets it again; no selection carries over.
void VirtualListBox::SetDataProvider(std::unique_ptr<DataProvider> provider) {
  ResizePool(0);
  provider_ = std::move(provider);
  row_height_ = 0;
  selected_row_ = -1;
  Refresh();
}

void VirtualListBox::Refresh() {
  // A negative count from the provider counts as zero. Every slot is marked unfilled, so rows in
  // view are filled again on the next arrange even when their row numbers are unchanged.
  row_count_ = provider_ ? std::max(0, provider_->GetItemCount()) : 0;
  if (selected_row_ >= row_count_) selected_row_ = -1;
  for (Slot& slot : pool_) slot.row = -1;
  Arrange();
  Invalidate();
}

// Shrinks from the back or grows with provider-made items, so growing needs a provider; growth
// stops early if Add refuses an item, leaving the pool smaller than asked.
void VirtualListBox::ResizePool(size_t size) {
  if (size == pool_.size()) return;
  while (pool_.size() > size) {
    ListContainerElement* item = pool_.back().item;
    pool_.pop_back();
    Remove(item);
  }
  while (pool_.size() < size) {
    std::unique_ptr<ListContainerElement> made = provider_->CreateItem();
    ListContainerElement* item = made.get();
    if (!Add(std::move(made))) break;
    pool_.push_back(Slot{item, -1});
    if (row_height_ == 0) {
      // Every row is as high as the first item made: its fixed height, else what its content asks.
      int height = item->GetFixedHeight();
      // For example, a content estimate of 24 makes every row 24 pixels high; zero or less becomes
      // 1, so the height stays positive once an item exists.
      if (height <= 0) height = item->EstimateSize(Size{GetViewRect().Width(), 99999}).cy;
      row_height_ = height > 0 ? height : 1;
    }
  }
  // Rows move to other slots when the pool changes size.
  for (Slot& slot : pool_) slot.row = -1;
}

VirtualListBox::Slot* VirtualListBox::SlotForRow(int row) {
  if (row < 0 || pool_.empty()) return nullptr;
  // Row r can only sit in slot r modulo the pool size, the mapping ArrangeContent fills by. With 5
  // slots, row 12 lives in slot 2, and counts only while that slot is filled for row 12.
  Slot& slot = pool_[static_cast<size_t>(row) % pool_.size()];
  return slot.row == row ? &slot : nullptr;
}

int VirtualListBox::RowOfItem(const Control* item) const {
  for (const Slot& slot : pool_) {
    if (slot.item == item) return slot.row;
  }
  return -1;
}

Size VirtualListBox::MeasureContent(const Rect& view) {
  if (!provider_) return ListBox::MeasureContent(view);
  // No row height is known until an item exists, so one item is made just to learn it.
  if (row_height_ == 0 && row_count_ > 0) ResizePool(1);
  // 64-bit so a large count times height cannot overflow; 10000 rows of 24 pixels give 240000,
  // kept between the view height and INT_MAX / 2.
  std::int64_t height = std::int64_t{row_count_} * row_height_;
  return Size{view.Width(), static_cast<int>(std::clamp<std::int64_t>(height, view.Height(), INT_MAX / 2))};
}

void VirtualListBox::ArrangeContent(const Rect& view, Size content) {
  if (!provider_) {
    ListBox::ArrangeContent(view, content);
    return;
  }
  VisibleRows rows = VisibleRows::Of(row_count_, row_height_, view.Height(), GetScrollPos().cy);
  int most = std::min(VisibleRows::MostInView(row_height_, view.Height()), row_count_);
  ResizePool(static_cast<size_t>(most));
  if (pool_.empty()) return;
  std::vector<bool> used(pool_.size(), false);
  for (int i = 0; i < rows.count; ++i) {
    int row = rows.first + i;
    size_t index = static_cast<size_t>(row) % pool_.size();
    Slot& slot = pool_[index];
    used[index] = true;
    if (slot.row != row) {
      // filling_ lets OnItemSelected ignore selection changes that come from refilling an item
      // rather than from the user.
      filling_ = true;
      provider_->FillItem(*slot.item, row);
      slot.item->Selected(row == selected_row_, false);
      filling_ = false;
      slot.row = row;
    }
    // rows.top is zero or negative, so the first row may start above the view and be clipped; row
    // i sits i row heights below it.
    slot.item->SetPos(Rect::FromXYWH(view.left, view.top + rows.top + i * row_height_, view.Width(), row_height_));
  }
  // Items of rows out of view take no room and no clicks until a row needs them.
  for (size_t i = 0; i < pool_.size(); ++i) {
    if (!used[i]) pool_[i].item->SetPos(Rect{});
  }
}

int VirtualListBox::GetCurSel() const { return provider_ ? selected_row_ : ListBox::GetCurSel(); }

int VirtualListBox::RowCount() const { return provider_ ? row_count_ : ListBox::RowCount(); }

bool VirtualListBox::IsSelectableRow(int row) const {
  return provider_ ? row >= 0 && row < row_count_ : ListBox::IsSelectableRow(row);
}

int VirtualListBox::PageRows() const {
  if (!provider_) return ListBox::PageRows();
  // A 100-pixel view with 24-pixel rows pages by 4 rows, never by fewer than 1.
  return row_height_ > 0 ? std::max(1, GetViewRect().Height() / row_height_) : 1;
}

void VirtualListBox::EnsureRowVisible(int row) {
  if (!provider_) {
    ListBox::EnsureRowVisible(row);
    return;
  }
  // The layout is flushed first so the view rect and scroll range match the current content.
  if (Window* window = GetWindow()) window->FlushLayout();
  // Capped at INT_MAX / 2 like the content height MeasureContent reports, so the target never lies
  // past the content.
  std::int64_t top = std::int64_t{row} * row_height_;
  int start = static_cast<int>(std::min<std::int64_t>(top, INT_MAX / 2));
  int end = static_cast<int>(std::min<std::int64_t>(top + row_height_, INT_MAX / 2));
  Size scroll = GetScrollPos();
  SetScrollPos(Size{scroll.cx, ScrollToShow(start, end, GetViewRect().Height(), scroll.cy)});
}

bool VirtualListBox::SelectItem(int row) {
  if (!provider_) return ListBox::SelectItem(row);
  if (!IsSelectableRow(row)) return false;
  // A Selected handler may delete the list; once alive has expired no member is touched, and true
  // is still returned.
  auto alive = GetWeakFlag();
  if (row != selected_row_) {
    // The item leaving the selection hears of it while it still shows its row.
    int old = std::exchange(selected_row_, -1);
    if (Slot* before = SlotForRow(old)) before->item->Selected(false, true);
    if (alive.expired()) return true;
  }
  EnsureRowVisible(row);
  if (alive.expired()) return true;
  if (Slot* slot = SlotForRow(row)) {
    slot->item->Selected(true, true);
  } else {
    // Not laid out yet: its item shows the selection once the row comes into view.
    selected_row_ = row;
  }
  return true;
}

void VirtualListBox::OnItemSelected(ListContainerElement* item) {
  if (!provider_) {
    ListBox::OnItemSelected(item);
    return;
  }
  if (filling_) return;
  // An item outside the pool or not yet filled gives -1 and is ignored, as is a repeat selection
  // of the current row.
  int row = RowOfItem(item);
  if (row < 0 || row == selected_row_) return;
  // The new row is stored before the previous item is deselected, so that item's handlers already
  // see it.
  int old = std::exchange(selected_row_, row);
  if (Slot* before = SlotForRow(old)) before->item->Selected(false, true);
}

}  // namespace ui
