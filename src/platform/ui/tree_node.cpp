/*
 * Links tree nodes to their parent and child nodes by raw pointers, while the tree view owns every
 * node as one of its rows. AddAt passes child nodes to the owning tree just below this node's
 * subtree, or parks them in pending_nodes_ until this node joins a tree. Visibility follows the
 * expanded state down the subtree. Indentation and the expander area come from the tree's indent
 * and the node's depth.
 */
#include "tree_node.h"

#include <algorithm>

#include "window.h"

namespace ui {

TreeNode::TreeNode() { ApplyLabelDefaults("TreeNode"); }

TreeNode::~TreeNode() {
  // Unlinks in both directions, so neither the parent nor the children keep a pointer to this
  // node.
  if (parent_node_) std::erase(parent_node_->child_nodes_, this);
  for (TreeNode* child : child_nodes_) child->parent_node_ = nullptr;
}

std::string_view TreeNode::GetType() const { return "TreeNode"; }

// Null while the node is not yet a row of a NodeTree.
NodeTree* TreeNode::OwnerTree() const { return dynamic_cast<NodeTree*>(GetParent()); }

bool TreeNode::AddAt(std::unique_ptr<Control> control, int index) {
  auto* node = dynamic_cast<TreeNode*>(control.get());
  if (!node) return ListContainerElement::AddAt(std::move(control), index);
  // A node that already has a parent is refused; control still owns it and destroys it on return.
  if (node->parent_node_) return false;
  std::unique_ptr<TreeNode> owned(static_cast<TreeNode*>(control.release()));
  node->parent_node_ = this;
  child_nodes_.push_back(node);
  // Hidden while this node is collapsed or hidden itself, matching what ShowChildNodes would set.
  if (!expanded_ || !IsVisible()) node->SetVisible(false);
  if (NodeTree* tree = OwnerTree()) {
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
  NodeTree* tree = OwnerTree();
  // Example: an indent of 16 at depth 2 moves the left edge 32 pixels right, but never past
  // rect.right.
  int indent = tree ? tree->GetIndent() * GetDepth() : 0;
  Rect indented = rect;
  indented.left = std::min(rect.right, rect.left + std::max(0, indent));
  ListContainerElement::SetPos(indented);
}

void TreeNode::SetExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  NotifyAccessibleChanged();
  // Child nodes show only while this node is visible itself.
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
    // Stops when a handler destroyed this node, and skips any child removed in the meantime.
    if (alive.expired()) return;
    if (std::find(child_nodes_.begin(), child_nodes_.end(), child) == child_nodes_.end()) continue;
    child->SetVisible(show);
    // A grandchild shows only when its own parent is expanded, while hiding reaches all the way
    // down.
    child->ShowChildNodes(show && child->expanded_);
  }
}

Rect TreeNode::GetExpanderRect() const {
  const Rect& rect = GetPos();
  NodeTree* tree = OwnerTree();
  // Example: an indent of 20 gives a square 20 wide at the left edge; with no indent the width is
  // the node's height.
  int width = tree && tree->GetIndent() > 0 ? tree->GetIndent() : rect.Height();
  return Rect{rect.left, rect.top, std::min(rect.right, rect.left + width), rect.bottom};
}

void TreeNode::HandleEvent(const EventArgs& args) {
  auto alive = GetWeakFlag();
  if (args.type == EventType::kKeyDown && IsEnabled()) {
    // The tree handles its keys first (plus, minus, left, right); a handled key does not reach the
    // list element.
    if (NodeTree* tree = OwnerTree(); tree && tree->HandleTreeKey(args.key)) return;
  }
  // Read before the base class handles the release: a click is a release on the node pressed.
  bool click = args.type == EventType::kButtonUp && args.button == 1 && GetState() == ControlState::kPushed;
  ListContainerElement::HandleEvent(args);
  // Toggling needs children and a node that is still alive, enabled and mouse-enabled.
  if (alive.expired() || child_nodes_.empty() || !IsEnabled() || !IsMouseEnabled()) return;
  bool on_expander = GetExpanderRect().Contains(args.mouse);
  bool double_click = args.type == EventType::kDoubleClick && args.button == 1;
  // A click toggles only on the expander and a double click only away from it, so one gesture on
  // the expander is not counted by both.
  if ((click && on_expander) || (double_click && !on_expander)) SetExpanded(!expanded_);
}

}  // namespace ui
