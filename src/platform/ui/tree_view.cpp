/*
 * Shows tree nodes as the rows of a list box and keeps each node's subtree contiguous. A new node
 * goes in at the end of its parent's subtree, which is found by recursing through the child nodes
 * that are already rows. When a node is added, its pending child nodes follow it in. Removing a
 * node removes its children first. Tree keys come before the list's own keys.
 */
#include "tree_view.h"


#include <algorithm>

#include "skin/value_syntax.h"
#include "tree_node.h"
#include "window.h"

namespace ui {

TreeView::TreeView() : ListBox("TreeView") {}

std::string_view TreeView::GetType() const { return "TreeView"; }

const AttributeTable<TreeView> TreeView::kAttributes{
    skin::attributes::kTreeView,
    {
        {"indent", [](TreeView& t, std::string_view v) { t.indent_ = skin::ParseInt(v); }},
    }};

void TreeView::SetAttribute(std::string_view name, std::string_view value) {
  // Attributes outside the tree's table fall through to the list box.
  if (!kAttributes.Apply(*this, name, value)) ListBox::SetAttribute(name, value);
}

void TreeView::OnChildAdded(Control* child) {
  ListBox::OnChildAdded(child);
  auto* node = dynamic_cast<TreeNode*>(child);
  if (!node) return;
  // Child nodes written inside the node come into the tree with it, each below the subtree so far.
  std::vector<std::unique_ptr<TreeNode>> pending = std::move(node->pending_nodes_);
  // The end of the subtree is computed again for each pending node, so the siblings keep their
  // written order.
  for (std::unique_ptr<TreeNode>& child_node : pending) AddAt(std::move(child_node), EndOfSubtree(*node));
}

int TreeView::EndOfSubtree(const TreeNode& node) const {
  // Example: a parent at row 3 with children at rows 4 and 5, where row 5 has a child at row 6,
  // gives 7. Children that are not rows yet (index below 0) are skipped.
  int end = GetItemIndex(&node) + 1;
  for (const TreeNode* child : node.child_nodes_) {
    if (GetItemIndex(child) >= 0) end = std::max(end, EndOfSubtree(*child));
  }
  return end;
}

void TreeView::InsertBelow(TreeNode& parent, std::unique_ptr<TreeNode> node) { AddAt(std::move(node), EndOfSubtree(parent)); }

bool TreeView::Remove(Control* control) {
  if (auto* node = dynamic_cast<TreeNode*>(control)) {
    // Deepest first; a copy, as each removal takes the child out of the list.
    std::vector<TreeNode*> children = node->child_nodes_;
    for (TreeNode* child : children) Remove(child);
  }
  return ListBox::Remove(control);
}

// A null node, as for Left on a root, selects nothing and reports the key unhandled.
bool TreeView::SelectNode(const TreeNode* node) { return node && SelectItem(GetItemIndex(node)); }

bool TreeView::HandleTreeKey(Key key) {
  // Works on the current selection; with no node selected the key goes back to list handling.
  auto* node = dynamic_cast<TreeNode*>(GetItemAt(GetCurSel()));
  if (!node) return false;
  bool has_children = !node->child_nodes_.empty();
  switch (key) {
    case Key::kPlus:
      // Plus and minus report the key unhandled when they would change nothing, which leaves it to
      // the list.
      if (!has_children || node->expanded_) return false;
      node->SetExpanded(true);
      return true;
    case Key::kMinus:
      if (!has_children || !node->expanded_) return false;
      node->SetExpanded(false);
      return true;
    case Key::kRight:
      if (!has_children) return false;
      if (!node->expanded_) {
        node->SetExpanded(true);
        return true;
      }
      // Right on an expanded node moves to its first child.
      return SelectNode(node->child_nodes_.front());
    case Key::kLeft:
      if (has_children && node->expanded_) {
        node->SetExpanded(false);
        return true;
      }
      // Left on a collapsed node or a leaf moves to its parent.
      return SelectNode(node->parent_node_);
    default:
      return false;
  }
}

void TreeView::HandleEvent(const EventArgs& args) {
  if (args.type != EventType::kKeyDown || !IsEnabled()) {
    ListBox::HandleEvent(args);
    return;
  }
  auto alive = GetWeakFlag();
  // List keys run only when the tree declined the key, and nothing more runs once a handler
  // destroyed the view. Box::HandleEvent is then called directly, bypassing ListBox::HandleEvent
  // for key presses.
  if (!HandleTreeKey(args.key) && !alive.expired()) HandleListKey(args);
  if (!alive.expired()) Box::HandleEvent(args);
}

}  // namespace ui
