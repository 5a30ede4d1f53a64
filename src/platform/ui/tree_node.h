#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "list_container_element.h"
#include "node_tree.h"

namespace ui {

// An item of a tree view. Nodes written inside a node are its child nodes: the tree view holds
// every node as one of its rows, each child right below its parent's subtree and indented by its
// level. A node keeps the nodes added to it before it reaches a tree view until it does.
class TreeNode : public ListContainerElement {
 public:
  TreeNode();
  ~TreeNode() override;
  std::string_view GetType() const override;
  // A child node goes into the tree below this node's subtree; anything else into the node itself.
  bool AddAt(std::unique_ptr<Control> control, int index) override;
  void SetPos(const Rect& rect) override;
  // A click on the expander opens or closes a node with children, as a double click anywhere on it
  // does; a click elsewhere only selects it.
  void HandleEvent(const EventArgs& args) override;
  // Where the node's expander is: its leading square, as wide as the tree's indent per level (as the
  // node is high without one), where skins draw the arrow.
  Rect GetExpanderRect() const;

  TreeNode* GetParentNode() const { return parent_node_; }
  const std::vector<TreeNode*>& GetChildNodes() const { return child_nodes_; }
  int GetDepth() const;
  bool IsExpanded() const { return expanded_; }
  // Shows or hides the child nodes (and theirs, as far as they are expanded).
  void SetExpanded(bool expanded);

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kTreeItem; }
  native::AccessibleStates GetAccessibleStates() const override;

 private:
  friend class TreeView;
  NodeTree* OwnerTree() const;
  void ShowChildNodes(bool show);

  TreeNode* parent_node_ = nullptr;
  std::vector<TreeNode*> child_nodes_;  // held by the tree view, or in pending_nodes_
  std::vector<std::unique_ptr<TreeNode>> pending_nodes_;
  bool expanded_ = true;
};

}  // namespace ui
