#pragma once

// The attributes each control class of the kit takes, by name and value syntax, registered once per
// class. The kit binds a setter to every name here (and nothing else); the element table names the
// class each built-in element makes; `vorl-skin check` judges attributes by the same registration.
// Plain data without drawing, so the reader and its tools see it without the kit.

#include <optional>
#include <span>
#include <string_view>

#include "skin/value_syntax.h"

namespace skin {

// One attribute. A "*" in the name stands for one of the state names ("*image" is normalimage,
// hotimage, pushedimage and disabledimage).
struct AttributeDeclaration {
  std::string_view name;
  ValueSyntax syntax;
};

// The attributes one class adds to those of the class it builds on.
struct AttributeSet {
  std::string_view owner;  // for messages: "Label", "ScrollBox"
  std::span<const AttributeDeclaration> attributes;
};

// A kit class as the skin sees it: its own attributes over its base class's. The label family and
// the tile layout add theirs over more than one base, so one attribute set may serve several classes.
struct ControlClass {
  const AttributeSet* own;
  const ControlClass* base;  // nullptr for Control
};

// An attribute name matched against a set: which declaration, and the state its "*" stood for.
struct AttributeMatch {
  size_t index;  // into the set's attributes
  ControlState state = ControlState::kNormal;
};
std::optional<AttributeMatch> MatchAttribute(const AttributeSet& set, std::string_view name);

// The declaration of `name` along the class chain (most derived first); nullptr when no class knows it.
const AttributeDeclaration* FindAttribute(const ControlClass& control_class, std::string_view name);

bool InheritsFrom(const ControlClass& control_class, const AttributeSet& set);

namespace attributes {
extern const AttributeSet kControl;
extern const AttributeSet kBox;
extern const AttributeSet kTileLayout;
extern const AttributeSet kTabBox;
extern const AttributeSet kChildBox;
extern const AttributeSet kLabel;
extern const AttributeSet kCheckBox;
extern const AttributeSet kOption;
extern const AttributeSet kScrollBar;
extern const AttributeSet kScrollBox;
extern const AttributeSet kListBox;
extern const AttributeSet kTreeView;
extern const AttributeSet kRichEdit;
extern const AttributeSet kCombo;
extern const AttributeSet kProgress;
extern const AttributeSet kSlider;
extern const AttributeSet kCircleProgress;
// The root element of a window's layout.
extern const AttributeSet kWindow;
}  // namespace attributes

namespace control_classes {
extern const ControlClass kControl;
extern const ControlClass kBox;
extern const ControlClass kTileBox;
extern const ControlClass kTabBox;
extern const ControlClass kChildBox;
extern const ControlClass kLabel;
extern const ControlClass kLabelBox;
extern const ControlClass kCheckBox;
extern const ControlClass kCheckBoxBox;
extern const ControlClass kOption;
extern const ControlClass kOptionBox;
extern const ControlClass kScrollBar;
extern const ControlClass kRichEdit;
extern const ControlClass kCombo;
extern const ControlClass kListBox;
extern const ControlClass kTileListBox;
extern const ControlClass kTreeView;
extern const ControlClass kProgress;
extern const ControlClass kSlider;
extern const ControlClass kCircleProgress;
}  // namespace control_classes

}  // namespace skin
