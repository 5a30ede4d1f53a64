#pragma once

// What screen readers see of a window's windowless controls. The kit paints every control onto one
// widget, so the desktop's accessibility toolkit learns of them only through the nodes below: each
// control describes itself (role, name, states, text, value, a default action), and the toolkit's
// objects for them are made here, on demand, when an assistive technology first asks.

#include <optional>
#include <string>

#include "base/geometry.h"

typedef struct _AtkObject AtkObject;

namespace native {

class NativeWindow;

enum class AccessibleRole {
  kPanel,  // a container of other controls
  kFiller,  // a control with nothing to say (a spacer, a picture)
  kLabel,
  kPushButton,
  kCheckBox,
  kRadioButton,
  kText,
  kPasswordText,
  kList,
  kListItem,
  kTree,
  kTreeItem,
  kComboBox,
  kProgressBar,
  kSlider,
  kScrollBar,
};

struct AccessibleStates {
  bool enabled = true;
  bool focusable = false;
  bool focused = false;
  bool checkable = false;
  bool checked = false;
  bool selectable = false;
  bool selected = false;
  bool editable = false;
  bool expandable = false;
  bool expanded = false;
  friend bool operator==(const AccessibleStates&, const AccessibleStates&) = default;
};

struct AccessibleValue {
  double minimum = 0;
  double maximum = 0;
  double current = 0;
  double step = 0;  // 0: any value
  friend bool operator==(const AccessibleValue&, const AccessibleValue&) = default;
};

// One control as assistive technologies see it. Only the UI thread calls these.
class AccessibleNode {
 public:
  AccessibleNode() = default;
  virtual ~AccessibleNode() { DetachAccessible(); }
  AccessibleNode(const AccessibleNode&) = delete;
  AccessibleNode& operator=(const AccessibleNode&) = delete;

  virtual AccessibleRole GetAccessibleRole() const = 0;
  virtual std::string GetAccessibleName() const = 0;
  virtual AccessibleStates GetAccessibleStates() const = 0;
  // The text a reader may read out and measure; nothing for controls that hold none, and never the
  // text of a password box.
  virtual std::optional<std::string> GetAccessibleText() const = 0;
  virtual std::optional<AccessibleValue> GetAccessibleValue() const = 0;
  // The default action, "click". Asked from outside the program, so it runs on a later turn of the
  // loop, never inside the toolkit's call.
  virtual bool HasAccessibleAction() const = 0;
  virtual void DoAccessibleAction() = 0;
  // Moves the keyboard focus here, on a later turn as the action does.
  virtual void TakeAccessibleFocus() = 0;

  // The nodes inside this one that are on screen, and where this one stands among its parent's: for a
  // node that is not shown, where it would stand.
  virtual int GetAccessibleChildCount() const = 0;
  virtual AccessibleNode* GetAccessibleChildAt(int index) const = 0;
  virtual int GetAccessibleIndexInParent() const = 0;
  // nullptr for the nodes right under the window's content.
  virtual AccessibleNode* GetAccessibleParent() const = 0;
  // In client coordinates of the host window.
  virtual base::Rect GetAccessibleRect() const = 0;
  // The native window the node is shown in; nullptr while it has none (offscreen windows, nodes not
  // yet added), and nothing is told to the toolkit then.
  virtual NativeWindow* GetAccessibleHost() const = 0;

  // Tells assistive technologies what changed. Costs nothing while none has asked about the window.
  // The node came on screen (added or shown) or went off it (hidden or about to be removed).
  void NotifyAccessibleShown() { NotifyAccessibleChildrenChanged(true); }
  void NotifyAccessibleHidden() { NotifyAccessibleChildrenChanged(false); }
  // The name, states or value may have changed: the differences from what was last reported are
  // sent. A node that gains the focus is announced even when nobody has asked about it yet.
  void NotifyAccessibleChanged();
  // The node is going away: its toolkit object answers as a dead one from now on.
  void DetachAccessible();

 private:
  friend struct AccessibleObjects;
  void NotifyAccessibleChildrenChanged(bool added);

  AtkObject* peer_ = nullptr;  // one reference, made on first use
};

}  // namespace native
