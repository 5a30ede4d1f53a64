#pragma once

#include <memory>
#include <string_view>

#include "list_box.h"
#include "node_tree.h"

namespace ui {

class TreeNode;

// A list of tree nodes, each a row of its own; child nodes follow their parent, indented by
// `indent` per level. Left and Right (or - and +) collapse and expand the selected node; Left on a
// collapsed node goes to its parent and Right on an expanded one to its first child.
class TreeView : public ListBox, public NodeTree {
 public:
  TreeView();
  std::string_view GetType() const override;
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kTree; }
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  // A node leaves with its whole subtree.
  bool Remove(Control* control) override;
  int GetIndent() const override { return indent_; }
  bool HandleTreeKey(Key key) override;
  void InsertBelow(TreeNode& parent, std::unique_ptr<TreeNode> node) override;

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
