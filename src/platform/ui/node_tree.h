#pragma once

#include <memory>

#include "key.h"

namespace ui {

class TreeNode;

// What a tree node asks of the tree it sits in: where its child nodes go, how far a level is
// indented, and the tree keys pressed on it.
class NodeTree {
 public:
  // Puts `node` into the tree as the last child row of `parent`'s subtree.
  virtual void InsertBelow(TreeNode& parent, std::unique_ptr<TreeNode> node) = 0;
  virtual int GetIndent() const = 0;
  // A tree key on the selected node: true when it expanded, collapsed or moved the selection.
  virtual bool HandleTreeKey(Key key) = 0;

 protected:
  ~NodeTree() = default;
};

}  // namespace ui
