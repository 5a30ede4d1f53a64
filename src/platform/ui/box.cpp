/*
 * Box owns its children in items_, in back-to-front painting order, and hands placing and
 * measuring to a Layout strategy. Adding a child binds it to the box's window and rearranges.
 * Removing a child tells accessibility, rearranges and passes the child to the window for deferred
 * deletion. Painting works out which children are opaque and which lie wholly under a later opaque
 * sibling. It then leaves out the box's own layers beneath opaque children and skips hidden
 * children, keeping that result until ForgetOcclusion, which each arrange calls.
 */
#include "box.h"

#include <cairo.h>

#include <algorithm>

#include "animation.h"
#include "global_manager.h"
#include "skin/global_resources.h"
#include "skin/layout_builder.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

// A null layout falls back to a plain Layout, so layout_ is never null afterwards.
Box::Box(std::unique_ptr<Layout> layout) : layout_(layout ? std::move(layout) : std::make_unique<Layout>()) {
  ApplyElementDefaults("Box");
}

Box::~Box() {
  // Children go first, while this box (their parent) is still whole.
  items_.clear();
}

std::string_view Box::GetType() const { return "Box"; }

// Both layout values change where children go, so each setter rearranges at once.
const AttributeTable<Box> Box::kAttributes{
    skin::attributes::kBox,
    {
        {"padding",
         [](Box& b, std::string_view v) {
           b.layout_->set_padding(skin::ParseRect(v));
           b.Arrange();
         }},
        {"childmargin",
         [](Box& b, std::string_view v) {
           b.layout_->set_child_margin(skin::ParseInt(v));
           b.Arrange();
         }},
        {"mousechild", [](Box& b, std::string_view v) { b.SetMouseChildEnabled(skin::ParseBool(v)); }},
    }};

void Box::SetAttribute(std::string_view name, std::string_view value) {
  // The layout strategy's own attributes (a tile's cells) come first.
  if (layout_->SetAttribute(name, value)) {
    Arrange();
  } else if (!kAttributes.Apply(*this, name, value)) {
    Control::SetAttribute(name, value);
  }
}

bool Box::AddChild(std::unique_ptr<skin::SkinControl> child) {
  auto* control = dynamic_cast<Control*>(child.get());
  // If the cast fails, `child` still owns the object and destroys it when this returns.
  if (!control) return false;
  // Released before rewrapping, so the object has exactly one owner and is not freed twice.
  child.release();
  return Add(std::unique_ptr<Control>(control));
}

Control* Box::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

int Box::GetItemIndex(const Control* control) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == control) return static_cast<int>(i);
  }
  return -1;
}

bool Box::Add(std::unique_ptr<Control> control) { return AddAt(std::move(control), GetCount()); }

bool Box::AddAt(std::unique_ptr<Control> control, int index) {
  // An index equal to the count appends: with 3 children, index 3 appends and index 4 fails.
  if (!control || index < 0 || index > GetCount()) return false;
  Control* raw = control.get();
  items_.insert(items_.begin() + index, std::move(control));
  // Bound before OnChildAdded and Arrange run, so both see the child attached to this box's
  // window.
  raw->SetWindow(window_, this);
  OnChildAdded(raw);
  if (raw->IsVisible()) raw->NotifyAccessibleShown();
  Arrange();
  raw->Invalidate();
  return true;
}

bool Box::Remove(Control* control) { return RemoveAt(GetItemIndex(control)); }

bool Box::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  Control* leaving = GetItemAt(index);
  // Told while it still stands where the reader last saw it.
  if (leaving->IsVisible()) leaving->NotifyAccessibleHidden();
  leaving->DetachAccessible();
  // Moved out before the erase so the child survives the slot; its Invalidate then runs after it
  // has left the list.
  std::unique_ptr<Control> removed = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  removed->Invalidate();
  Arrange();
  // With no window, the child is destroyed when `removed` goes out of scope at return. With a
  // window, the window forgets it and deletes it later.
  if (window_) {
    window_->ForgetControl(removed.get());
    window_->DeleteLater(std::move(removed));
  }
  return true;
}

void Box::RemoveAll() {
  while (!items_.empty()) RemoveAt(GetCount() - 1);
}

void Box::SetPadding(const Rect& padding) {
  layout_->set_padding(padding);
  Arrange();
}

void Box::SetChildMargin(int margin) {
  layout_->set_child_margin(margin);
  Arrange();
}

void Box::SetWindow(Window* window, Box* parent) {
  Control::SetWindow(window, parent);
  for (const auto& item : items_) item->SetWindow(window, this);
}

void Box::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  ArrangeChildren();
}

void Box::ArrangeChildren() {
  layout_->Arrange(*this, GetPos());
  // A new layout may move any child, so the cached occlusion no longer holds.
  ForgetOcclusion();
}

Size Box::EstimateContent(Size available) { return layout_->Measure(*this, available); }

namespace {

// An empty inner rectangle never counts as covered.
bool Covers(const Rect& outer, const Rect& inner) { return !inner.IsEmpty() && outer.Intersect(inner) == inner; }

}  // namespace

void Box::UpdateOcclusion() {
  occlusion_known_ = true;
  opaque_children_.clear();
  hidden_children_.assign(items_.size(), false);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->IsOpaque()) opaque_children_.push_back(static_cast<int>(i));
  }
  // With no opaque child nothing can be hidden, so every hidden flag stays false.
  if (opaque_children_.empty()) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Control& child = *items_[i];
    Size offset = child.PaintOffset();
    // The painted area joins the child's rectangle and that rectangle moved by its paint offset,
    // so a sliding child is hidden only if both places are covered.
    Rect painted = child.GetPos().Union(child.GetPos().Offset(offset.cx, offset.cy));
    // Walks opaque children from the topmost down and stops at indexes not above i, since only
    // later siblings paint over it. For example, with opaque children [1, 4], child 2 checks only
    // child 4.
    for (auto above = opaque_children_.rbegin(); above != opaque_children_.rend() && *above > static_cast<int>(i); ++above) {
      if (Covers(items_[static_cast<size_t>(*above)]->GetPos(), painted)) {
        hidden_children_[i] = true;
        break;
      }
    }
  }
}

void Box::PaintContent(cairo_t* cr, const Rect& dirty) {
  // Also rebuilt when the child count changed since the last update.
  if (!occlusion_known_ || hidden_children_.size() != items_.size()) UpdateOcclusion();
  Rect area = GetPos().Intersect(dirty);
  if (opaque_children_.empty() || area.IsEmpty()) {
    Control::PaintContent(cr, dirty);
    return;
  }
  auto to_cairo = [](const Rect& r) { return cairo_rectangle_int_t{r.left, r.top, r.Width(), r.Height()}; };
  const cairo_rectangle_int_t whole = to_cairo(area);
  // Starts from the dirty part of the box and subtracts each opaque child's rectangle; what is
  // left is where the box's own layers can show.
  native::CairoPtr<cairo_region_t> uncovered(cairo_region_create_rectangle(&whole));
  for (int index : opaque_children_) {
    const cairo_rectangle_int_t child = to_cairo(items_[static_cast<size_t>(index)]->GetPos().Intersect(area));
    if (child.width > 0 && child.height > 0) cairo_region_subtract_rectangle(uncovered.get(), &child);
  }
  int pieces = cairo_region_num_rectangles(uncovered.get());
  // When opaque children cover the whole area, no region is left and the layers are not painted at
  // all.
  if (pieces > 0) {
    cairo_save(cr);
    for (int i = 0; i < pieces; ++i) {
      cairo_rectangle_int_t piece;
      cairo_region_get_rectangle(uncovered.get(), i, &piece);
      cairo_rectangle(cr, piece.x, piece.y, piece.width, piece.height);
    }
    cairo_clip(cr);
    PaintLayers(cr);
    cairo_restore(cr);
  }
  // The clip is restored first, so children and then the border paint over the whole dirty area.
  PaintChildren(cr, dirty);
  PaintBorder(cr);
}

void Box::PaintChildren(cairo_t* cr, const Rect& dirty) {
  if (items_.empty()) return;
  Rect clip = GetPos().Intersect(dirty);
  if (clip.IsEmpty()) return;
  if (!occlusion_known_ || hidden_children_.size() != items_.size()) UpdateOcclusion();
  // An opaque child that covers all there is to paint hides every child below it.
  size_t first = 0;
  for (auto above = opaque_children_.rbegin(); above != opaque_children_.rend(); ++above) {
    if (Covers(items_[static_cast<size_t>(*above)]->GetPos(), clip)) {
      // Starting at that child skips every earlier sibling, which it paints over whole.
      first = static_cast<size_t>(*above);
      break;
    }
  }
  // Children never paint outside their container.
  cairo_save(cr);
  cairo_rectangle(cr, clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(cr);
  for (size_t i = first; i < items_.size(); ++i) {
    // Each child gets the clipped area as its dirty rectangle; those flagged as hidden are
    // skipped.
    if (!hidden_children_[i]) items_[i]->Paint(cr, clip);
  }
  cairo_restore(cr);
}

// Each subclass only picks a layout strategy and the element name whose defaults it applies.
HBox::HBox() : Box(std::make_unique<HLayout>()) { ApplyElementDefaults("HBox"); }
std::string_view HBox::GetType() const { return "HBox"; }

VBox::VBox() : Box(std::make_unique<VLayout>()) { ApplyElementDefaults("VBox"); }
std::string_view VBox::GetType() const { return "VBox"; }

TileBox::TileBox() : Box(std::make_unique<TileLayout>()) { ApplyElementDefaults("TileBox"); }
std::string_view TileBox::GetType() const { return "TileBox"; }

}  // namespace ui
