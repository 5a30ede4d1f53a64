#pragma once

// What the skin reader needs of the kit to turn a layout into a tree of controls. The kit implements
// these interfaces with its real controls and windows; the reader's tests implement them with a
// recording fake, so the reader never needs a display.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "skin/control_vocabulary.h"

namespace skin {

class ClassTable;

// A control as the reader sees it.
class SkinControl {
 public:
  virtual ~SkinControl() = default;

  // One attribute of the element, in document order, after the reader has expanded `class`. A name
  // the control's class chain does not know is ignored.
  virtual void SetAttribute(std::string_view name, std::string_view value) = 0;

  virtual bool IsContainer() const = 0;

  // Appends a child at the end; false when refused (the child is then destroyed with the pointer).
  virtual bool AddChild(std::unique_ptr<SkinControl> child) = 0;

  virtual const std::string& GetName() const = 0;

  // The first control named `name` among this control's descendants, or nullptr.
  virtual SkinControl* FindDescendant(std::string_view name) = 0;

  // Runs `reaction` whenever an event of `type` happens on this control (bubbled = false) or reaches
  // it from itself or any control inside it (bubbled = true, containers only). The reaction never
  // stops the event's other handlers. The control keeps the reaction for its own life.
  virtual void AttachEventReaction(EventType type, bool bubbled, std::function<void()> reaction) = 0;
};

// The window a layout is built for (or, for child-box files, a context that only knows the built-in
// elements). It outlives every control built through it.
class BuildContext {
 public:
  virtual ~BuildContext() = default;

  // A new control for an element name: the built-in names first, then the kit-wide factory, then the
  // window's own factory; nullptr when none knows the name. The control is already bound to the window.
  virtual std::unique_ptr<SkinControl> CreateControl(std::string_view element) = 0;

  // One attribute of a `Window` root element, in document order.
  virtual void ApplyWindowAttribute(std::string_view name, std::string_view value) = 0;

  // The window's own class table (filled from `Class` elements of its layout); nullptr when the
  // context has none (child-box files resolve classes from the global table only).
  virtual ClassTable* WindowClasses() = 0;

  // The first control named `name` in the whole window, looked up when a reaction fires.
  virtual SkinControl* FindControl(std::string_view name) = 0;
};

}  // namespace skin
