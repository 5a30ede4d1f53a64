#include "skin/element_table.h"

#include <algorithm>

#include "skin/value_syntax.h"

namespace skin {
namespace {

using S = ClassStep;
using L = LayoutKind;
using M = DefaultLength::Mode;

constexpr ClassStep kControlChain[] = {S::kControl};
constexpr ClassStep kBoxChain[] = {S::kBox, S::kControl};
constexpr ClassStep kTileBoxChain[] = {S::kTileLayout, S::kBox, S::kControl};
constexpr ClassStep kTabBoxChain[] = {S::kTabBox, S::kBox, S::kControl};
constexpr ClassStep kChildBoxChain[] = {S::kChildBox, S::kBox, S::kControl};
constexpr ClassStep kLabelChain[] = {S::kLabel, S::kControl};
constexpr ClassStep kLabelBoxChain[] = {S::kLabel, S::kBox, S::kControl};
constexpr ClassStep kCheckBoxChain[] = {S::kCheckBox, S::kLabel, S::kControl};
constexpr ClassStep kCheckBoxBoxChain[] = {S::kCheckBox, S::kLabel, S::kBox, S::kControl};
constexpr ClassStep kOptionChain[] = {S::kOption, S::kCheckBox, S::kLabel, S::kControl};
constexpr ClassStep kOptionBoxChain[] = {S::kOption, S::kCheckBox, S::kLabel, S::kBox, S::kControl};
constexpr ClassStep kScrollBarChain[] = {S::kScrollBar, S::kControl};
constexpr ClassStep kRichEditChain[] = {S::kRichEdit, S::kBox, S::kControl};
constexpr ClassStep kComboChain[] = {S::kCombo, S::kBox, S::kControl};
constexpr ClassStep kListBoxChain[] = {S::kListBox, S::kScroll, S::kBox, S::kControl};
constexpr ClassStep kTileListBoxChain[] = {S::kListBox, S::kScroll, S::kTileLayout, S::kBox, S::kControl};
constexpr ClassStep kTreeViewChain[] = {S::kTreeView, S::kListBox, S::kScroll, S::kBox, S::kControl};
constexpr ClassStep kProgressChain[] = {S::kProgress, S::kLabel, S::kControl};
constexpr ClassStep kSliderChain[] = {S::kSlider, S::kProgress, S::kLabel, S::kControl};
constexpr ClassStep kCircleProgressChain[] = {S::kCircleProgress, S::kProgress, S::kLabel, S::kControl};

constexpr DefaultLength kStretchLength{M::kStretch, 0};
constexpr DefaultLength kAutoLength{M::kAuto, 0};

constexpr uint32_t kLabelStyle = text_style::kLeft | text_style::kTop | text_style::kSingleLine | text_style::kEndEllipsis;
constexpr uint32_t kButtonStyle =
    text_style::kCenter | text_style::kVCenter | text_style::kSingleLine | text_style::kEndEllipsis;
constexpr uint32_t kProgressStyle = text_style::kCenter | text_style::kTop | text_style::kSingleLine;

constexpr ElementInfo Container(std::string_view element, std::string_view kit_class, LayoutKind layout,
                                std::span<const ClassStep> chain) {
  return {element, kit_class, true, layout, chain, kStretchLength, kStretchLength, 0, false};
}

constexpr ElementInfo TextContainer(std::string_view element, std::string_view kit_class,
                                    std::span<const ClassStep> chain, uint32_t style) {
  return {element, kit_class, true, L::kBox, chain, kStretchLength, kStretchLength, style, true};
}

constexpr ElementInfo TextControl(std::string_view element, std::span<const ClassStep> chain, DefaultLength height,
                                  uint32_t style) {
  return {element, element, false, L::kNone, chain, kAutoLength, height, style, true};
}

// Combo's children are the items of its drop-down list, which the kit moves there.
const ElementInfo kElements[] = {
    {"Control", "Control", false, L::kNone, kControlChain, kStretchLength, kStretchLength, 0, false},
    Container("Box", "Box", L::kBox, kBoxChain),
    Container("HBox", "Box", L::kHorizontal, kBoxChain),
    Container("VBox", "Box", L::kVertical, kBoxChain),
    Container("TileBox", "Box", L::kTile, kTileBoxChain),
    Container("TabBox", "TabBox", L::kTab, kTabBoxChain),
    Container("ChildBox", "ChildBox", L::kBox, kChildBoxChain),
    TextControl("Label", kLabelChain, kAutoLength, kLabelStyle),
    TextContainer("LabelBox", "LabelBox", kLabelBoxChain, kLabelStyle),
    TextControl("Button", kLabelChain, kAutoLength, kButtonStyle),
    TextContainer("ButtonBox", "ButtonBox", kLabelBoxChain, kButtonStyle),
    TextControl("CheckBox", kCheckBoxChain, kAutoLength, kButtonStyle),
    TextContainer("CheckBoxBox", "CheckBoxBox", kCheckBoxBoxChain, kButtonStyle),
    TextControl("Option", kOptionChain, kAutoLength, kButtonStyle),
    TextContainer("OptionBox", "OptionBox", kOptionBoxChain, kButtonStyle),
    TextContainer("ListContainerElement", "ListContainerElement", kOptionBoxChain, kButtonStyle),
    TextContainer("TreeNode", "TreeNode", kOptionBoxChain, kButtonStyle),
    {"ScrollBar", "ScrollBar", false, L::kNone, kScrollBarChain, {M::kFixed, 16}, kStretchLength, 0, false},
    Container("RichEdit", "RichEdit", L::kBox, kRichEditChain),
    Container("Combo", "Combo", L::kVertical, kComboChain),
    Container("ListBox", "ListBox", L::kBox, kListBoxChain),
    Container("HListBox", "ListBox", L::kHorizontal, kListBoxChain),
    Container("VListBox", "ListBox", L::kVertical, kListBoxChain),
    Container("TileListBox", "ListBox", L::kTile, kTileListBoxChain),
    Container("VirtualListBox", "VirtualListBox", L::kVertical, kListBoxChain),
    Container("TreeView", "TreeView", L::kVertical, kTreeViewChain),
    TextControl("Progress", kProgressChain, {M::kFixed, 12}, kProgressStyle),
    TextControl("Slider", kSliderChain, {M::kFixed, 12}, kProgressStyle),
    TextControl("CircleProgress", kCircleProgressChain, {M::kFixed, 12}, kProgressStyle),
};

}  // namespace

const ElementInfo* FindElement(std::string_view element) {
  for (const ElementInfo& info : kElements) {
    if (info.element == element) return &info;
  }
  return nullptr;
}

std::span<const ElementInfo> Elements() { return kElements; }

bool ChainHas(const ElementInfo& info, ClassStep step) {
  return std::find(info.chain.begin(), info.chain.end(), step) != info.chain.end();
}

}  // namespace skin
