#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "button.h"

namespace ui {

// A button with a selected state that a click toggles; while selected it draws its `selected*`
// colours, images and text colour where it has them.
//
// Instantiated for Control and Box only (check_box.cpp).
template <typename InheritType = Control>
class CheckBoxTemplate : public ButtonTemplate<InheritType> {
 public:
  CheckBoxTemplate();
  ~CheckBoxTemplate() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  bool IsSelected() const { return selected_; }
  // Selects or unselects; raises the select or unselect event when the state changes and
  // `trigger_event` is set.
  virtual void Selected(bool selected, bool trigger_event = true);
  // A click toggles the selection, then raises the click event.
  void Activate() override;

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kCheckBox; }
  native::AccessibleStates GetAccessibleStates() const override;

 protected:
  void PaintStateColors(cairo_t* cr) override;
  void PaintStateImages(cairo_t* cr) override;
  std::string CurrentTextColor() const override;

  bool selected_ = false;
  std::array<std::string, Control::kStateCount> selected_colors_;
  typename Control::StateImages selected_images_;
  typename Control::StateImages selected_fore_images_;
  std::string selected_text_color_;

 private:
  static const AttributeTable<CheckBoxTemplate> kAttributes;
};

extern template class CheckBoxTemplate<Control>;
extern template class CheckBoxTemplate<Box>;

using CheckBox = CheckBoxTemplate<Control>;
using CheckBoxBox = CheckBoxTemplate<Box>;

// What an option group asks of its members.
class OptionGroupMember {
 public:
  virtual ~OptionGroupMember() = default;
  virtual const std::string& GetGroup() const = 0;
  virtual void UnselectByGroup() = 0;
};

// A check box in an exclusive group: selecting it unselects the other options of its window with
// the same `group`; a click only selects.
//
// Instantiated for Control and Box only (check_box.cpp).
template <typename InheritType = Control>
class OptionTemplate : public CheckBoxTemplate<InheritType>, public OptionGroupMember {
 public:
  OptionTemplate();
  ~OptionTemplate() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetWindow(Window* window, Box* parent) override;

  const std::string& GetGroup() const override { return group_; }
  void SetGroup(std::string_view group);
  void Selected(bool selected, bool trigger_event = true) override;
  void Activate() override;
  void UnselectByGroup() override { CheckBoxTemplate<InheritType>::Selected(false, true); }
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kRadioButton; }

 private:
  static const AttributeTable<OptionTemplate> kAttributes;
  void Register();

  std::string group_;
};

extern template class OptionTemplate<Control>;
extern template class OptionTemplate<Box>;

using Option = OptionTemplate<Control>;
using OptionBox = OptionTemplate<Box>;

class ListBox;

// An item of a list box: an option container. Its list keeps one item selected at most, and takes
// the keys that move the selection.
class ListContainerElement : public OptionTemplate<Box> {
 public:
  ListContainerElement();
  std::string_view GetType() const override;
  void Selected(bool selected, bool trigger_event = true) override;
  void HandleEvent(const EventArgs& args) override;
  // Inside a list the list is the stop of the Tab key.
  bool IsTabStop() const override;
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kListItem; }
  // Selected in its list, not checked.
  native::AccessibleStates GetAccessibleStates() const override;

 private:
  ListBox* OwnerList() const;
};

class TreeView;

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
  // A click and a double click both toggle a node with children, so a double click toggles it once.
  void Activate() override;
  void HandleEvent(const EventArgs& args) override;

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
  TreeView* OwnerTree() const;
  void ShowChildNodes(bool show);

  TreeNode* parent_node_ = nullptr;
  std::vector<TreeNode*> child_nodes_;  // held by the tree view, or in pending_nodes_
  std::vector<std::unique_ptr<TreeNode>> pending_nodes_;
  bool expanded_ = true;
};

}  // namespace ui
