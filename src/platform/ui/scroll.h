#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "box.h"
#include "scroll_range.h"
#include "timer.h"

namespace ui {

class ListContainerElement;

// A scroll bar: first button, second button, rail, thumb and background, each with state images of
// its own. Vertical unless `hor`. The buttons move a line (`linesize`) and the rail a page, again and
// again while held; the thumb follows the mouse.
class ScrollBar : public Control {
 public:
  ScrollBar();
  ~ScrollBar() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  void SetEnabled(bool enabled) override;
  void OnVisibilityChanged(bool visible) override;
  // A bar on its own; the bars of a scrollable container never take the focus.
  bool IsTabStop() const override { return IsKeyboardEnabled() && !IsNoFocus(); }
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kScrollBar; }
  std::optional<native::AccessibleValue> GetAccessibleValue() const override;

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  int GetScrollRange() const { return range_.range; }
  void SetScrollRange(int range);
  int GetScrollPos() const { return range_.position; }
  void SetScrollPos(int value);
  // The length in view: what a page moves and the thumb's share; 0 takes the track's length.
  void SetPageSize(int page);
  int GetLineSize() const { return line_size_; }
  bool IsAutoHide() const { return auto_hide_; }
  // Across the bar: the width of a vertical bar, the height of a horizontal one, as the skin wrote
  // it; the default where it wrote none (or a stretching one).
  int GetThickness() const;
  // Where the player's moves of the bar go: a scrollable container follows its bar through this. A
  // bar without a handler raises the scroll-change event instead.
  void SetScrollHandler(std::function<void(int position)> handler) { scroll_handler_ = std::move(handler); }

  // The thumb's rectangle for the current range and position.
  Rect GetThumbRect() const;

 protected:
  void PaintStateImages(cairo_t* cr) override;

 private:
  enum Part { kButton1, kButton2, kThumb, kRail, kBackground, kPartCount };
  static constexpr Part kNoPart = kPartCount;
  using PartImages = std::array<std::unique_ptr<Image>, kStateCount>;
  static const AttributeTable<ScrollBar> kAttributes;
  void SetPartImage(Part part, ControlState state, std::string_view description);
  Rect PartRect(Part part) const;
  // The button, thumb or rail under `point`; kNoPart elsewhere.
  Part PartAt(Point point) const;
  void SetHotPart(Part part);
  void PaintPart(cairo_t* cr, Part part, const Rect& rect);
  // The length of the rail, along which the thumb moves.
  int TrackLength() const;
  int AlongBar(Point point) const { return horizontal_ ? point.x : point.y; }
  void Press(Point point);
  void Release(Point point);
  // Lets go of a held part: the window no longer sends this bar the release (hidden or disabled).
  void CancelPress();
  // One step of the held button or rail: a line, or a page towards the mouse.
  void StepHeldPart();
  void ScrollByPlayer(int position);
  void HandleKey(unsigned key);

  bool horizontal_ = false;
  int default_thickness_ = 0;
  bool width_written_ = false;
  bool height_written_ = false;
  int line_size_ = 8;
  int thumb_min_length_ = 30;
  ScrollRange range_;
  bool show_button1_ = true;
  bool show_button2_ = true;
  bool auto_hide_ = true;
  std::array<PartImages, kPartCount> parts_;
  std::function<void(int)> scroll_handler_;

  Part hot_part_ = kNoPart;
  Part pressed_part_ = kNoPart;
  Point press_point_;
  Point last_mouse_;
  int drag_from_ = 0;
  Timer repeat_;
};

// A container whose content can be larger than itself and is scrolled, by the wheel, the keyboard
// and its scroll bars (`vscrollbar`, `hscrollbar` and their styles).
class ScrollBox : public Box {
 public:
  explicit ScrollBox(std::unique_ptr<Layout> layout = nullptr);
  ~ScrollBox() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetWindow(Window* window, Box* parent) override;
  void SetPos(const Rect& rect) override;
  // The scroll bars are parts of the box rather than children: the mouse reaches them first, whatever
  // `mousechild` says.
  Control* FindControlAt(Point point) override;
  void HandleEvent(const EventArgs& args) override;
  // Scrolls by a wheel turn (120 per notch); false when there is nothing to scroll.
  bool ScrollByWheel(int wheel_delta) override;
  // Arrows scroll a step, Page Up/Down a view, Home/End to the ends; false for other keys.
  bool ScrollByKey(unsigned key);

  Size GetScrollPos() const { return scroll_; }
  Size GetScrollRange() const { return range_; }
  void SetScrollPos(Size pos);
  ScrollBar* GetVerticalScrollBar() const { return vbar_.get(); }
  ScrollBar* GetHorizontalScrollBar() const { return hbar_.get(); }
  void EnableScrollBar(bool vertical, bool horizontal);

 protected:
  void PaintChildren(cairo_t* cr, const Rect& dirty) override;
  // The part of the box the content shows in: without the bars when they do not float.
  const Rect& GetViewRect() const { return view_; }
  // The size of the content for the view: along a scrolling axis what it needs, along the others the
  // view's. Lists that make their items themselves answer from their rows.
  virtual Size MeasureContent(const Rect& view);
  // Places the content (`content` big) for the current scroll position.
  virtual void ArrangeContent(const Rect& view, Size content);

 private:
  static const AttributeTable<ScrollBox> kAttributes;
  static void SetScrollUnit(int& unit, std::string_view value);
  void PlaceScrollBars();

  std::unique_ptr<ScrollBar> vbar_;
  std::unique_ptr<ScrollBar> hbar_;
  Rect bar_padding_;
  int vscroll_unit_ = 30;
  int hscroll_unit_ = 30;
  bool bar_float_ = true;
  bool hold_end_ = false;
  Rect view_;
  Size scroll_;
  Size range_;
};

// The list boxes: a scrollable container of items with one selected item at most; `ListBox` lays
// them one over the other, `HListBox` and `VListBox` in a row or a column, `TileListBox` in a grid,
// `VirtualListBox` top to bottom. A click or the keyboard (arrows, Home/End, Page Up/Down) selects;
// each item raises its select and unselect events.
class ListBox : public ScrollBox {
 public:
  // `element` is the element name, which decides the layout.
  explicit ListBox(std::string_view element = "ListBox");
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  // The list is one stop of the Tab key, its items none: the arrows move within it.
  bool IsTabStop() const override { return IsKeyboardEnabled() && !IsNoFocus(); }
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kList; }
  // With `scrollselect` the wheel moves the selection instead of the view.
  bool ScrollByWheel(int wheel_delta) override;

  bool IsScrollSelect() const { return scroll_select_; }
  // The selected row (for most lists the index of the item among the list's children), -1 for none.
  virtual int GetCurSel() const;
  // Selects the item of `row` (the one before unselected) and scrolls it into view; false when that
  // row holds nothing selectable.
  virtual bool SelectItem(int row);
  // A key pressed on the list or on one of its items: true when it moved the selection or the view.
  bool HandleListKey(const EventArgs& args);
  // The row a key moves the selection to from row `from` (-1 for none): the selectable row nearest
  // the key's target, `from` when the key moves nothing.
  int RowAfterKey(int from, unsigned key) const;
  // Scrolls the row into view.
  virtual void EnsureRowVisible(int row);
  // True when the row holds an item that can be selected: shown and enabled.
  virtual bool IsSelectableRow(int row) const;
  // One of the list's items became selected (by a click, a key or the program).
  virtual void OnItemSelected(ListContainerElement* item);

 protected:
  void OnChildAdded(Control* child) override;
  virtual int RowCount() const { return GetCount(); }
  // Rows that a page holds, for Page Up/Down (lines of items in a grid).
  virtual int PageRows() const;

 private:
  static const AttributeTable<ListBox> kAttributes;
  // How far a key moves the selection, in rows; 0 for keys that do not move it.
  int RowsForKey(unsigned key) const;
  bool MoveSelectionBy(int rows);

  std::string type_;
  bool scroll_select_ = false;
};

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

class TreeNode;

// A list of tree nodes, each a row of its own; child nodes follow their parent, indented by
// `indent` per level. Left and Right (or - and +) collapse and expand the selected node; Left on a
// collapsed node goes to its parent and Right on an expanded one to its first child.
class TreeView : public ListBox {
 public:
  TreeView();
  std::string_view GetType() const override;
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kTree; }
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  // A node leaves with its whole subtree.
  bool Remove(Control* control) override;
  int GetIndent() const { return indent_; }
  // A tree key on the selected node: true when it expanded, collapsed or moved the selection.
  bool HandleTreeKey(unsigned key);
  // Puts `node` into the tree as the last child row of `parent`'s subtree.
  void InsertBelow(TreeNode& parent, std::unique_ptr<TreeNode> node);

 protected:
  void OnChildAdded(Control* child) override;

 private:
  static const AttributeTable<TreeView> kAttributes;
  // The row after `node`'s subtree.
  int EndOfSubtree(const TreeNode& node) const;
  bool SelectNode(const TreeNode* node);

  int indent_ = 0;
};

}  // namespace ui
