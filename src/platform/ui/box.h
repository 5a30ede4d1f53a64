#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control.h"
#include "layout.h"

namespace ui {

// A container: owns its children and a layout strategy that places them. The plain box lays its
// children one over the other inside its padding, each by its own size, margin and alignment.
class Box : public Control {
  friend class Window;

 public:
  explicit Box(std::unique_ptr<Layout> layout = nullptr);
  ~Box() override;

  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  bool IsContainer() const override { return true; }
  bool AddChild(std::unique_ptr<skin::SkinControl> child) override;

  // The children are the box's items.
  int GetChildCount() const override { return GetCount(); }
  Control* GetChildAt(int index) const override { return GetItemAt(index); }

  Layout& GetLayout() const { return *layout_; }
  int GetCount() const { return static_cast<int>(items_.size()); }
  Control* GetItemAt(int index) const;
  int GetItemIndex(const Control* control) const;
  // Appends or inserts a child; it is bound to this box's window. False for a null control.
  virtual bool Add(std::unique_ptr<Control> control);
  virtual bool AddAt(std::unique_ptr<Control> control, int index);
  // Removes and destroys a child. Inside one of the window's event handlers the destruction waits
  // for the handler to return, so a control may remove itself.
  virtual bool Remove(Control* control);
  bool RemoveAt(int index);
  void RemoveAll();

  const Rect& GetPadding() const { return layout_->padding(); }
  void SetPadding(const Rect& padding);
  int GetChildMargin() const { return layout_->child_margin(); }
  void SetChildMargin(int margin);

  void SetWindow(Window* window, Box* parent) override;
  void SetPos(const Rect& rect) override;
  // Redoes the layout of the children inside the current rectangle.
  void ArrangeChildren();
  // A child changed (place, look, visibility): which children hide others is worked out again.
  void ForgetOcclusion() { occlusion_known_ = false; }

  const std::vector<std::unique_ptr<Control>>& items() const { return items_; }

 protected:
  Size EstimateContent(Size available) override;
  // The box's own layers are left out where opaque children cover them.
  void PaintContent(cairo_t* cr, const Rect& dirty) override;
  void PaintChildren(cairo_t* cr, const Rect& dirty) override;
  // Where a child added by the skin goes; a tab box decides which child shows.
  virtual void OnChildAdded(Control* child) { (void)child; }

  std::vector<std::unique_ptr<Control>> items_;

 private:
  static const AttributeTable<Box> kAttributes;
  // Finds the opaque children and the children they hide whole.
  void UpdateOcclusion();

  std::unique_ptr<Layout> layout_;
  // Kept from one layout or change to the next: opaque children (indexes, back to front) and, per
  // child, whether one of them lies above it and covers it.
  bool occlusion_known_ = false;
  std::vector<int> opaque_children_;
  std::vector<bool> hidden_children_;
};

class HBox : public Box {
 public:
  HBox();
  std::string_view GetType() const override;
};

class VBox : public Box {
 public:
  VBox();
  std::string_view GetType() const override;
};

class TileBox : public Box {
 public:
  TileBox();
  std::string_view GetType() const override;
};

}  // namespace ui
