/*
 * Keeps the built-in elements in one constant table, most of whose rows come from three constexpr
 * helpers that fix the shape each family shares: plain containers, containers with text, and text
 * controls. The Control and ScrollBar rows are written out in full. FindElement searches the table
 * in order for an exact, case-sensitive name, and Elements returns the whole table.
 */
#include "skin/element_table.h"

#include "skin/value_syntax.h"

namespace skin {
namespace {

namespace classes = control_classes;
using L = LayoutKind;

// kLeft and kTop are zero, so they add no bits. kLabelStyle is 16 | 32 = 48, kButtonStyle is 1 | 4
// | 16 | 32 = 53, and kProgressStyle is 1 | 16 = 17.
constexpr uint32_t kLabelStyle = text_style::kLeft | text_style::kTop | text_style::kSingleLine | text_style::kEndEllipsis;
constexpr uint32_t kButtonStyle =
    text_style::kCenter | text_style::kVCenter | text_style::kSingleLine | text_style::kEndEllipsis;
constexpr uint32_t kProgressStyle = text_style::kCenter | text_style::kTop | text_style::kSingleLine;

// Containers stretch both ways and carry no text style. Box, HBox and VBox share the kit class
// "Box" and differ only in layout.
constexpr ElementInfo Container(std::string_view element, std::string_view kit_class, LayoutKind layout,
                                const ControlClass& control_class) {
  return {element, kit_class, true, layout, &control_class, kLengthStretch, kLengthStretch, 0, false};
}

// Always laid out as kBox and marked has_text_style, so children of the label family's containers
// are placed one over the other.
constexpr ElementInfo TextContainer(std::string_view element, std::string_view kit_class,
                                    const ControlClass& control_class, uint32_t style) {
  return {element, kit_class, true, L::kBox, &control_class, kLengthStretch, kLengthStretch, style, true};
}

// The kit class is the element name itself, so "Button" makes the kit's "Button" while taking its
// attributes from classes::kLabel. Width defaults to kLengthAuto and height is the caller's: 12
// pixels for the progress family.
constexpr ElementInfo TextControl(std::string_view element, const ControlClass& control_class, int height,
                                  uint32_t style) {
  return {element, element, false, L::kNone, &control_class, kLengthAuto, height, style, true};
}

// Combo's children are the items of its drop-down list, which the kit moves there.
const ElementInfo kElements[] = {
    {"Control", "Control", false, L::kNone, &classes::kControl, kLengthStretch, kLengthStretch, 0, false},
    Container("Box", "Box", L::kBox, classes::kBox),
    Container("HBox", "Box", L::kHorizontal, classes::kBox),
    Container("VBox", "Box", L::kVertical, classes::kBox),
    Container("TileBox", "Box", L::kTile, classes::kTileBox),
    Container("TabBox", "TabBox", L::kTab, classes::kTabBox),
    Container("ChildBox", "ChildBox", L::kBox, classes::kChildBox),
    TextControl("Label", classes::kLabel, kLengthAuto, kLabelStyle),
    TextContainer("LabelBox", "LabelBox", classes::kLabelBox, kLabelStyle),
    TextControl("Button", classes::kLabel, kLengthAuto, kButtonStyle),
    TextContainer("ButtonBox", "ButtonBox", classes::kLabelBox, kButtonStyle),
    TextControl("CheckBox", classes::kCheckBox, kLengthAuto, kButtonStyle),
    TextContainer("CheckBoxBox", "CheckBoxBox", classes::kCheckBoxBox, kButtonStyle),
    TextControl("Option", classes::kOption, kLengthAuto, kButtonStyle),
    TextContainer("OptionBox", "OptionBox", classes::kOptionBox, kButtonStyle),
    TextContainer("ListContainerElement", "ListContainerElement", classes::kOptionBox, kButtonStyle),
    TextContainer("TreeNode", "TreeNode", classes::kOptionBox, kButtonStyle),
    {"ScrollBar", "ScrollBar", false, L::kNone, &classes::kScrollBar, 16, kLengthStretch, 0, false},
    Container("RichEdit", "RichEdit", L::kBox, classes::kRichEdit),
    Container("Combo", "Combo", L::kVertical, classes::kCombo),
    Container("ListBox", "ListBox", L::kBox, classes::kListBox),
    Container("HListBox", "ListBox", L::kHorizontal, classes::kListBox),
    Container("VListBox", "ListBox", L::kVertical, classes::kListBox),
    Container("TileListBox", "ListBox", L::kTile, classes::kTileListBox),
    Container("VirtualListBox", "VirtualListBox", L::kVertical, classes::kListBox),
    Container("TreeView", "TreeView", L::kVertical, classes::kTreeView),
    TextControl("Progress", classes::kProgress, 12, kProgressStyle),
    TextControl("Slider", classes::kSlider, 12, kProgressStyle),
    TextControl("CircleProgress", classes::kCircleProgress, 12, kProgressStyle),
};

}  // namespace

const ElementInfo* FindElement(std::string_view element) {
  for (const ElementInfo& info : kElements) {
    if (info.element == element) return &info;
  }
  return nullptr;
}

std::span<const ElementInfo> Elements() { return kElements; }

}  // namespace skin
