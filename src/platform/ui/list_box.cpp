/*
 * Implements the list boxes: it picks the layout from the element name, keeps at most one item
 * selected, and turns keys and the wheel into moves of the selection. On a key-down, HandleListKey
 * asks RowAfterKey for the target row, which comes from the step RowsForKey gives and the layout's
 * flow. SelectItem then selects that row and scrolls it into view with EnsureRowVisible, while
 * OnItemSelected unselects the others. Selecting runs the items' handlers, which may destroy the
 * list or the item, so each step after one checks a weak flag before touching either again.
 */
#include "list_box.h"


#include <algorithm>
#include <vector>

#include "layout.h"
#include "list_container_element.h"
#include "list_selection.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

namespace {

// HListBox gets a row, TileListBox a grid, ListBox the base layout that stacks items over each
// other, and any other name, VListBox and VirtualListBox among them, a column.
std::unique_ptr<Layout> ListLayout(std::string_view element) {
  if (element == "HListBox") return std::make_unique<HLayout>();
  if (element == "TileListBox") return std::make_unique<TileLayout>();
  if (element == "ListBox") return std::make_unique<Layout>();
  return std::make_unique<VLayout>();
}

}  // namespace

ListBox::ListBox(std::string_view element) : ScrollBox(ListLayout(element)), type_(element) {
  ApplyElementDefaults(element);
  // The list is one stop of the Tab key; its items are none.
  SetFocusPolicy(FocusPolicy::kTabStop);
}

std::string_view ListBox::GetType() const { return type_; }

const AttributeTable<ListBox> ListBox::kAttributes{
    skin::attributes::kListBox,
    {
        {"scrollselect", [](ListBox& b, std::string_view v) { b.scroll_select_ = skin::ParseBool(v); }},
    }};

void ListBox::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) ScrollBox::SetAttribute(name, value);
}

void ListBox::HandleEvent(const EventArgs& args) {
  if (args.type != EventType::kKeyDown || !IsEnabled()) {
    ScrollBox::HandleEvent(args);
    return;
  }
  // Key-downs skip ScrollBox::HandleEvent: the list handles the key first, then Box::HandleEvent
  // runs, unless the list's handling destroyed the list.
  auto alive = GetWeakFlag();
  HandleListKey(args);
  if (!alive.expired()) Box::HandleEvent(args);
}

bool ListBox::HandleListKey(const EventArgs& args) {
  if (!IsEnabled()) return false;
  int current = GetCurSel();
  int target = RowAfterKey(current, args.key);
  auto alive = GetWeakFlag();
  // A target that is -1 or the current row, or one that cannot be selected, falls through to
  // scrolling.
  if (target >= 0 && target != current && SelectItem(target)) return true;
  // Keys the selection has no use for (or a list with nothing to select) move the view.
  return !alive.expired() && ScrollByKey(args.key);
}

int ListBox::RowsForKey(Key key) const {
  const Layout& layout = GetLayout();
  bool row_of_items = layout.flow() == Layout::Flow::kRow;
  bool grid = layout.flow() == Layout::Flow::kGrid;
  int columns = layout.columns();
  // A row steps only left and right, a column or stacked list only up and down by columns() (1 for
  // those layouts), and a grid both ways, so Down in a 4-column grid moves 4 items.
  switch (key) {
    case Key::kUp:
      return row_of_items ? 0 : -columns;
    case Key::kDown:
      return row_of_items ? 0 : columns;
    case Key::kLeft:
      return row_of_items || grid ? -1 : 0;
    case Key::kRight:
      return row_of_items || grid ? 1 : 0;
    case Key::kPageUp:
      return -PageRows() * columns;
    case Key::kPageDown:
      return PageRows() * columns;
    // Home and End step by the whole row count, at least 1, which is further than any row lies
    // from either end.
    case Key::kHome:
      return -std::max(1, RowCount());
    case Key::kEnd:
      return std::max(1, RowCount());
    default:
      return 0;
  }
}

int ListBox::RowAfterKey(int from, Key key) const {
  int rows = RowsForKey(key);
  if (rows == 0) return from;
  if (GetLayout().flow() != Layout::Flow::kGrid) {
    return MoveSelection(from, rows, RowCount(), [this](int row) { return IsSelectableRow(row); });
  }
  // A grid moves over the cells shown: a hidden item has none, so a column lies `columns` cells
  // away, however many hidden children lie between.
  std::vector<int> cells;  // the row of each cell
  // Example: six items in two columns with item 2 hidden give cells 0, 1, 3, 4, 5; Down from row 1
  // (cell 1) goes to cell 3, which is row 4, the item drawn beneath it.
  for (int row = 0; row < GetCount(); ++row) {
    Control* item = GetItemAt(row);
    if (item->IsVisible() && !item->IsFloat()) cells.push_back(row);
  }
  auto at = std::find(cells.begin(), cells.end(), from);
  int from_cell = at == cells.end() ? -1 : static_cast<int>(at - cells.begin());
  int cell = MoveSelection(from_cell, rows, static_cast<int>(cells.size()),
                           [&](int candidate) { return IsSelectableRow(cells[static_cast<size_t>(candidate)]); });
  // A move that fails or stays on the same cell returns `from` unchanged.
  return cell < 0 || cell == from_cell ? from : cells[static_cast<size_t>(cell)];
}

bool ListBox::MoveSelectionBy(int rows) {
  int current = GetCurSel();
  int target = MoveSelection(current, rows, RowCount(), [this](int row) { return IsSelectableRow(row); });
  if (target < 0 || target == current) return false;
  return SelectItem(target);
}

bool ListBox::ScrollByWheel(int wheel_delta) {
  if (!scroll_select_) return ScrollBox::ScrollByWheel(wheel_delta);
  // A turn away from the player goes up the list.
  return MoveSelectionBy(-WheelSteps(wheel_delta));
}

int ListBox::GetCurSel() const {
  // The first selected item wins; children that are not list items are skipped.
  for (int row = 0; row < GetCount(); ++row) {
    auto* item = dynamic_cast<ListContainerElement*>(GetItemAt(row));
    if (item && item->IsSelected()) return row;
  }
  return -1;
}

bool ListBox::IsSelectableRow(int row) const {
  Control* item = GetItemAt(row);
  // A null item fails the dynamic_cast, so the visibility and enabled checks are never reached for
  // it.
  return dynamic_cast<ListContainerElement*>(item) && item->IsVisible() && item->IsEnabled();
}

bool ListBox::SelectItem(int row) {
  if (!IsSelectableRow(row)) return false;
  auto* item = static_cast<ListContainerElement*>(GetItemAt(row));
  auto alive = GetWeakFlag();
  auto item_alive = item->GetWeakFlag();
  item->Selected(true, true);
  // Selected runs the item's handlers. If they destroyed the list or the item, the selection has
  // still happened, so the result stays true and nothing further is touched.
  if (alive.expired() || item_alive.expired()) return true;
  // The row is read again from the item, since the handlers may have moved it.
  EnsureRowVisible(GetItemIndex(item));
  return true;
}

void ListBox::OnItemSelected(ListContainerElement* item) {
  // The items to unselect are gathered first, because unselect handlers can change the children
  // while they are being walked.
  std::vector<ListContainerElement*> others;
  for (const auto& child : items()) {
    auto* other = dynamic_cast<ListContainerElement*>(child.get());
    if (other && other != item && other->IsSelected()) others.push_back(other);
  }
  auto alive = GetWeakFlag();
  for (ListContainerElement* other : others) {
    // An unselect handler may have removed the rest.
    if (alive.expired() || GetItemIndex(other) < 0) return;
    other->Selected(false, true);
  }
}

void ListBox::OnChildAdded(Control* child) {
  // An item written selected in the skin becomes the list's selection.
  auto* item = dynamic_cast<ListContainerElement*>(child);
  if (item && item->IsSelected()) OnItemSelected(item);
}

int ListBox::PageRows() const {
  int current = GetCurSel();
  Control* sample = GetItemAt(current >= 0 ? current : 0);
  if (!sample) return 1;
  bool across = GetLayout().flow() == Layout::Flow::kRow;
  int item = across ? sample->GetPos().Width() : sample->GetPos().Height();
  int view = across ? GetViewRect().Width() : GetViewRect().Height();
  // The sample is the selected item, else the first. Example: a view 300 high and an item 40 high
  // hold 7 rows; an item of zero length gives 1.
  return item > 0 ? std::max(1, view / item) : 1;
}

void ListBox::EnsureRowVisible(int row) {
  // Pending layout runs first, so the item's rectangle matches the current children and selection.
  if (Window* window = GetWindow()) window->FlushLayout();
  Control* item = GetItemAt(row);
  if (!item) return;
  const Rect& view = GetViewRect();
  const Rect& at = item->GetPos();
  Size scroll = GetScrollPos();
  // Item rectangles lie where the content is scrolled to; back to content coordinates.
  int left = at.left - view.left + scroll.cx;
  int top = at.top - view.top + scroll.cy;
  // ScrollToShow gets the item's span in content coordinates on each axis, with the view's length
  // and the current scroll. Example: view top 100, item top 160 and scroll 40 give a top of 100.
  SetScrollPos(Size{ScrollToShow(left, left + at.Width(), view.Width(), scroll.cx),
                    ScrollToShow(top, top + at.Height(), view.Height(), scroll.cy)});
}

}  // namespace ui
