#include "check_box.h"

#include <algorithm>
#include <type_traits>

#include "global_manager.h"
#include "image.h"
#include "scroll.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {
namespace {

template <typename Array>
bool AnySet(const Array& slots) {
  return std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return static_cast<bool>(!slot.empty()); });
}

template <typename Images>
bool AnyImage(const Images& images) {
  return std::any_of(images.begin(), images.end(), [](const auto& image) { return image != nullptr; });
}

}  // namespace

template <typename InheritType>
CheckBoxTemplate<InheritType>::CheckBoxTemplate() {
  this->ApplyLabelDefaults(std::is_same_v<InheritType, Box> ? "CheckBoxBox" : "CheckBox");
}

template <typename InheritType>
CheckBoxTemplate<InheritType>::~CheckBoxTemplate() = default;

template <typename InheritType>
std::string_view CheckBoxTemplate<InheritType>::GetType() const {
  return std::is_same_v<InheritType, Box> ? "CheckBoxBox" : "CheckBox";
}

template <typename InheritType>
const AttributeTable<CheckBoxTemplate<InheritType>> CheckBoxTemplate<InheritType>::kAttributes{
    skin::attributes::kCheckBox,
    {
        {"selected", [](CheckBoxTemplate& c, std::string_view v) { c.Selected(skin::ParseBool(v), true); }},
        {"selectedtextcolor",
         [](CheckBoxTemplate& c, std::string_view v) {
           c.selected_text_color_ = v;
           c.Invalidate();
         }},
        {"selectedfore*image",
         [](CheckBoxTemplate& c, std::string_view v, ControlState state) {
           Control::SetImageSlot(c.selected_fore_images_[static_cast<size_t>(state)], v);
           c.Invalidate();
         }},
        {"selected*image",
         [](CheckBoxTemplate& c, std::string_view v, ControlState state) {
           Control::SetImageSlot(c.selected_images_[static_cast<size_t>(state)], v);
           c.Invalidate();
         }},
        {"selected*color",
         [](CheckBoxTemplate& c, std::string_view v, ControlState state) {
           c.selected_colors_[static_cast<size_t>(state)] = v;
           c.Invalidate();
         }},
    }};

template <typename InheritType>
void CheckBoxTemplate<InheritType>::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) ButtonTemplate<InheritType>::SetAttribute(name, value);
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::Selected(bool selected, bool trigger_event) {
  if (selected == selected_) return;
  selected_ = selected;
  this->Invalidate();
  this->NotifyAccessibleChanged();
  if (trigger_event) this->FireEvent(selected ? EventType::kSelect : EventType::kUnselect);
}

template <typename InheritType>
native::AccessibleStates CheckBoxTemplate<InheritType>::GetAccessibleStates() const {
  native::AccessibleStates states = ButtonTemplate<InheritType>::GetAccessibleStates();
  states.checkable = true;
  states.checked = selected_;
  return states;
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::Activate() {
  if (!this->IsEnabled()) return;
  auto alive = this->GetWeakFlag();
  Selected(!selected_, true);
  if (!alive.expired()) ButtonTemplate<InheritType>::Activate();
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintStateColors(cairo_t* cr) {
  if (!selected_ || !AnySet(selected_colors_)) {
    ButtonTemplate<InheritType>::PaintStateColors(cr);
    return;
  }
  this->PaintStateLayer([&](ControlState state, int alpha) {
    const std::string& colour = selected_colors_[static_cast<size_t>(state)];
    if (!colour.empty()) this->FillColor(cr, colour, alpha);
  });
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintStateImages(cairo_t* cr) {
  if (!selected_ || (!AnyImage(selected_images_) && !AnyImage(selected_fore_images_))) {
    ButtonTemplate<InheritType>::PaintStateImages(cr);
    return;
  }
  for (auto* images : {&selected_images_, &selected_fore_images_}) {
    this->PaintStateLayer([&](ControlState state, int alpha) {
      std::unique_ptr<Image>& image = (*images)[static_cast<size_t>(state)];
      if (image && !this->DrawImage(cr, *image, alpha) && image->failed()) image.reset();
    });
  }
}

template <typename InheritType>
std::string CheckBoxTemplate<InheritType>::CurrentTextColor() const {
  if (selected_ && !selected_text_color_.empty() && this->IsEnabled()) return selected_text_color_;
  return ButtonTemplate<InheritType>::CurrentTextColor();
}

template class CheckBoxTemplate<Control>;
template class CheckBoxTemplate<Box>;

template <typename InheritType>
OptionTemplate<InheritType>::OptionTemplate() {
  this->ApplyLabelDefaults(std::is_same_v<InheritType, Box> ? "OptionBox" : "Option");
}

template <typename InheritType>
OptionTemplate<InheritType>::~OptionTemplate() {
  if (Window* window = this->GetWindow()) window->RemoveFromOptionGroups(this);
}

template <typename InheritType>
std::string_view OptionTemplate<InheritType>::GetType() const {
  return std::is_same_v<InheritType, Box> ? "OptionBox" : "Option";
}

template <typename InheritType>
const AttributeTable<OptionTemplate<InheritType>> OptionTemplate<InheritType>::kAttributes{
    skin::attributes::kOption,
    {
        {"group", [](OptionTemplate& o, std::string_view v) { o.SetGroup(v); }},
    }};

template <typename InheritType>
void OptionTemplate<InheritType>::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) CheckBoxTemplate<InheritType>::SetAttribute(name, value);
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetWindow(Window* window, Box* parent) {
  CheckBoxTemplate<InheritType>::SetWindow(window, parent);
  Register();
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetGroup(std::string_view group) {
  if (Window* window = this->GetWindow()) window->RemoveFromOptionGroups(this);
  group_ = group;
  Register();
}

template <typename InheritType>
void OptionTemplate<InheritType>::Register() {
  Window* window = this->GetWindow();
  if (!window || group_.empty()) return;
  std::vector<Control*>& members = window->OptionGroup(group_);
  if (std::find(members.begin(), members.end(), this) == members.end()) members.push_back(this);
}

template <typename InheritType>
void OptionTemplate<InheritType>::Selected(bool selected, bool trigger_event) {
  if (selected == this->selected_) return;
  CheckBoxTemplate<InheritType>::Selected(selected, trigger_event);
  Window* window = this->GetWindow();
  if (!selected || !window || group_.empty()) return;
  // A copy: unselecting runs handlers that may change the group.
  std::vector<Control*> members = window->OptionGroup(group_);
  for (Control* member : members) {
    if (member == this) continue;
    if (auto* option = dynamic_cast<OptionGroupMember*>(member)) option->UnselectByGroup();
  }
}

template <typename InheritType>
void OptionTemplate<InheritType>::Activate() {
  if (!this->IsEnabled()) return;
  auto alive = this->GetWeakFlag();
  Selected(true, true);
  if (!alive.expired()) ButtonTemplate<InheritType>::Activate();
}

template class OptionTemplate<Control>;
template class OptionTemplate<Box>;

ListContainerElement::ListContainerElement() { ApplyLabelDefaults("ListContainerElement"); }
std::string_view ListContainerElement::GetType() const { return "ListContainerElement"; }

ListBox* ListContainerElement::OwnerList() const { return dynamic_cast<ListBox*>(GetParent()); }

bool ListContainerElement::IsTabStop() const { return !OwnerList() && OptionTemplate<Box>::IsTabStop(); }

void ListContainerElement::Selected(bool selected, bool trigger_event) {
  bool was_selected = IsSelected();
  auto alive = GetWeakFlag();
  OptionTemplate<Box>::Selected(selected, trigger_event);
  if (alive.expired() || !selected || was_selected) return;
  if (ListBox* list = OwnerList()) list->OnItemSelected(this);
}

native::AccessibleStates ListContainerElement::GetAccessibleStates() const {
  native::AccessibleStates states = ButtonTemplate<Box>::GetAccessibleStates();
  states.selectable = true;
  states.selected = IsSelected();
  return states;
}

void ListContainerElement::HandleEvent(const EventArgs& args) {
  auto alive = GetWeakFlag();
  OptionTemplate<Box>::HandleEvent(args);
  if (args.type != EventType::kKeyDown || alive.expired()) return;
  if (ListBox* list = OwnerList()) list->HandleListKey(args);
}

TreeNode::TreeNode() { ApplyLabelDefaults("TreeNode"); }

TreeNode::~TreeNode() {
  if (parent_node_) std::erase(parent_node_->child_nodes_, this);
  for (TreeNode* child : child_nodes_) child->parent_node_ = nullptr;
}

std::string_view TreeNode::GetType() const { return "TreeNode"; }

TreeView* TreeNode::OwnerTree() const { return dynamic_cast<TreeView*>(GetParent()); }

bool TreeNode::AddAt(std::unique_ptr<Control> control, int index) {
  auto* node = dynamic_cast<TreeNode*>(control.get());
  if (!node) return ListContainerElement::AddAt(std::move(control), index);
  if (node->parent_node_) return false;
  std::unique_ptr<TreeNode> owned(static_cast<TreeNode*>(control.release()));
  node->parent_node_ = this;
  child_nodes_.push_back(node);
  if (!expanded_ || !IsVisible()) node->SetVisible(false);
  if (TreeView* tree = OwnerTree()) {
    tree->InsertBelow(*this, std::move(owned));
  } else {
    pending_nodes_.push_back(std::move(owned));
  }
  return true;
}

int TreeNode::GetDepth() const {
  int depth = 0;
  for (const TreeNode* node = parent_node_; node; node = node->parent_node_) ++depth;
  return depth;
}

void TreeNode::SetPos(const Rect& rect) {
  TreeView* tree = OwnerTree();
  int indent = tree ? tree->GetIndent() * GetDepth() : 0;
  Rect indented = rect;
  indented.left = std::min(rect.right, rect.left + std::max(0, indent));
  ListContainerElement::SetPos(indented);
}

void TreeNode::SetExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  NotifyAccessibleChanged();
  ShowChildNodes(expanded && IsVisible());
}

native::AccessibleStates TreeNode::GetAccessibleStates() const {
  native::AccessibleStates states = ListContainerElement::GetAccessibleStates();
  states.expandable = !child_nodes_.empty();
  states.expanded = states.expandable && expanded_;
  return states;
}

void TreeNode::ShowChildNodes(bool show) {
  auto alive = GetWeakFlag();
  // A copy: visibility handlers may change the tree.
  std::vector<TreeNode*> children = child_nodes_;
  for (TreeNode* child : children) {
    if (alive.expired()) return;
    if (std::find(child_nodes_.begin(), child_nodes_.end(), child) == child_nodes_.end()) continue;
    child->SetVisible(show);
    child->ShowChildNodes(show && child->expanded_);
  }
}

void TreeNode::Activate() {
  auto alive = GetWeakFlag();
  ListContainerElement::Activate();
  if (!alive.expired() && IsEnabled() && !child_nodes_.empty()) SetExpanded(!expanded_);
}

void TreeNode::HandleEvent(const EventArgs& args) {
  auto alive = GetWeakFlag();
  if (args.type == EventType::kKeyDown && IsEnabled()) {
    if (TreeView* tree = OwnerTree(); tree && tree->HandleTreeKey(args.key)) return;
  }
  ListContainerElement::HandleEvent(args);
  if (alive.expired() || args.type != EventType::kDoubleClick || args.button != 1) return;
  if (IsEnabled() && IsMouseEnabled() && !child_nodes_.empty()) SetExpanded(!expanded_);
}

}  // namespace ui
