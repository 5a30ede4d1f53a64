/*
 * Declares, for each kit class, the attribute names it adds and their value syntax, as constant
 * arrays wrapped in AttributeSets and chained through ControlClass base pointers. MatchName tests
 * one declared name, in which a single "*" stands for a state name. MatchAttribute scans one set
 * in array order and stops at the first match. FindAttribute repeats that from the most derived
 * class toward Control, so a derived declaration shadows a base one. Because the first match wins,
 * both the order of entries in an array and the order of classes along a chain decide which
 * declaration a name gets.
 */
#include "skin/control_attributes.h"

#include <algorithm>

namespace skin {
namespace {

using V = ValueSyntax;

// Every chain ends at this set, since control_classes::kControl has no base. "bkcolor" sits before
// "*color" and is found at its own entry. "bordercolor" sits after it, so it is first tried
// against "*color" with "border" as the state, and it reaches its own entry only if ParseStateName
// refuses "border".
constexpr AttributeDeclaration kControlAttributes[] = {
    {"class", V::kText},
    {"name", V::kText},
    {"width", V::kLength},
    {"height", V::kLength},
    {"minwidth", V::kInt},
    {"minheight", V::kInt},
    {"maxwidth", V::kInt},
    {"maxheight", V::kInt},
    {"margin", V::kRect},
    {"halign", V::kHorAlign},
    {"valign", V::kVerAlign},
    {"float", V::kBool},
    {"visible", V::kBool},
    {"fadevisible", V::kBool},
    {"enabled", V::kBool},
    {"mouse", V::kBool},
    {"keyboard", V::kBool},
    {"menu", V::kBool},
    {"nofocus", V::kPresence},
    {"cache", V::kBool},
    {"alpha", V::kInt},
    {"state", V::kState},
    {"cursortype", V::kCursor},
    {"renderoffset", V::kSize},
    {"bkcolor", V::kColour},
    {"bkcolor1", V::kColour},
    {"bkimage", V::kImage},
    {"*color", V::kColour},
    {"*image", V::kImage},
    {"fore*image", V::kImage},
    {"bordercolor", V::kColour},
    {"bordersize", V::kBorderSize},
    {"leftbordersize", V::kInt},
    {"topbordersize", V::kInt},
    {"rightbordersize", V::kInt},
    {"bottombordersize", V::kInt},
    {"borderround", V::kSize},
    {"tooltiptext", V::kText},
    {"tooltiptextid", V::kKey},
    {"dataid", V::kText},
    {"fadealpha", V::kBool},
    {"fadehot", V::kBool},
    {"fadewidth", V::kBool},
    {"fadeheight", V::kBool},
    {"fadeinoutxfromleft", V::kBool},
    {"fadeinoutxfromright", V::kBool},
    {"fadeinoutyfromtop", V::kBool},
    {"fadeinoutyfrombottom", V::kBool},
    {"receivepointer", V::kBool},
};

constexpr AttributeDeclaration kBoxAttributes[] = {
    {"padding", V::kRect},
    {"childmargin", V::kInt},
    {"mousechild", V::kBool},
};

// Shared by kTileBox and, through kTileScrollBox, by kTileListBox.
constexpr AttributeDeclaration kTileLayoutAttributes[] = {
    {"itemsize", V::kSize},
    {"columns", V::kCount},
};

constexpr AttributeDeclaration kTabBoxAttributes[] = {
    {"selectedid", V::kInt},
    {"fadeswitch", V::kBool},
};

constexpr AttributeDeclaration kChildBoxAttributes[] = {
    {"xmlfile", V::kText},
};

// Used both by kLabel over Control and by kLabelBox over Box. For a Label, "hottextcolor" meets
// "*textcolor" here, with the middle "hot", before Control's "*color" is ever tried.
constexpr AttributeDeclaration kLabelAttributes[] = {
    {"text", V::kText},
    {"textid", V::kKey},
    {"font", V::kFont},
    {"align", V::kLabelAlign},
    {"endellipsis", V::kBool},
    {"singleline", V::kBool},
    {"linelimit", V::kBool},
    {"*textcolor", V::kColour},
    {"textpadding", V::kRect},
};

// "selectedfore*image" comes before "selected*image", so "selectedforehotimage" is matched with
// the middle "hot" at the first of the two.
constexpr AttributeDeclaration kCheckBoxAttributes[] = {
    {"selected", V::kBool},
    {"selectedtextcolor", V::kColour},
    {"selectedfore*image", V::kImage},
    {"selected*image", V::kImage},
    {"selected*color", V::kColour},
};

constexpr AttributeDeclaration kOptionAttributes[] = {
    {"group", V::kText},
};

// "hor" and "value" are declared again for Progress. The ScrollBar and Progress chains share only
// Control, so each class finds only its own declaration.
constexpr AttributeDeclaration kScrollBarAttributes[] = {
    {"button1*image", V::kImage},
    {"button2*image", V::kImage},
    {"thumb*image", V::kImage},
    {"rail*image", V::kImage},
    {"bk*image", V::kImage},
    {"hor", V::kBool},
    {"linesize", V::kInt},
    {"thumbminlength", V::kInt},
    {"range", V::kInt},
    {"value", V::kInt},
    {"showbutton1", V::kBool},
    {"showbutton2", V::kBool},
    {"autohidescroll", V::kBool},
};

constexpr AttributeDeclaration kScrollBoxAttributes[] = {
    {"vscrollbar", V::kBool},
    {"vscrollbarstyle", V::kList},
    {"hscrollbar", V::kBool},
    {"hscrollbarstyle", V::kList},
    {"scrollbarpadding", V::kRect},
    {"vscrollunit", V::kCount},
    {"hscrollunit", V::kCount},
    {"scrollbarfloat", V::kBool},
    {"holdend", V::kBool},
};

constexpr AttributeDeclaration kListBoxAttributes[] = {
    {"scrollselect", V::kBool},
};

constexpr AttributeDeclaration kTreeViewAttributes[] = {
    {"indent", V::kInt},
};

// RichEdit builds on Box rather than Label, so it declares its own "text", "textid" and "font".
// Its "align" takes kEditAlign where Label's takes kLabelAlign.
constexpr AttributeDeclaration kRichEditAttributes[] = {
    {"vscrollbar", V::kBool},
    {"hscrollbar", V::kBool},
    {"autovscroll", V::kBool},
    {"autohscroll", V::kBool},
    {"multiline", V::kBool},
    {"readonly", V::kBool},
    {"password", V::kBool},
    {"number", V::kBool},
    {"align", V::kEditAlign},
    {"normaltextcolor", V::kColour},
    {"disabledtextcolor", V::kColour},
    {"caretcolor", V::kColour},
    {"promptcolor", V::kColour},
    {"prompttext", V::kText},
    {"prompttextid", V::kKey},
    {"focusedimage", V::kImage},
    {"font", V::kFont},
    {"text", V::kText},
    {"textid", V::kKey},
    {"wanttab", V::kBool},
    {"wantreturnmsg", V::kBool},
    {"returnmsgwantctrl", V::kBool},
    {"rich", V::kBool},
};

constexpr AttributeDeclaration kComboAttributes[] = {
    {"dropbox", V::kList},
    {"dropboxsize", V::kSize},
    {"popuptop", V::kBool},
};

constexpr AttributeDeclaration kProgressAttributes[] = {
    {"hor", V::kBool},
    {"min", V::kInt},
    {"max", V::kInt},
    {"value", V::kInt},
    {"progressimage", V::kImage},
    {"isstretchfore", V::kBool},
    {"progresscolor", V::kColour},
};

constexpr AttributeDeclaration kSliderAttributes[] = {
    {"thumb*image", V::kImage},
    {"step", V::kInt},
    {"thumbsize", V::kSize},
    {"progressbarpadding", V::kRect},
};

constexpr AttributeDeclaration kCircleProgressAttributes[] = {
    {"circular", V::kBool},
    {"circlewidth", V::kInt},
    {"indicator", V::kImage},
    {"clockwise", V::kBool},
    {"bgcolor", V::kColour},
    {"fgcolor", V::kColour},
    {"gradientcolor", V::kColour},
};

// No ControlClass below refers to this set; it is reachable only as attributes::kWindow.
constexpr AttributeDeclaration kWindowAttributes[] = {
    {"size", V::kSize},
    {"heightpercent", V::kFraction},
    {"sizebox", V::kRect},
    {"caption", V::kRect},
    {"textid", V::kKey},
    {"roundcorner", V::kSize},
    {"mininfo", V::kSize},
    {"maxinfo", V::kSize},
    {"shadowattached", V::kBool},
    {"shadowimage", V::kImage},
    {"shadowcorner", V::kRect},
    {"alphafixcorner", V::kRect},
    {"custom_shadow", V::kRect},
};

// `name` against a declared name, `pattern`, with at most one "*" for a state name.
std::optional<ControlState> MatchName(std::string_view pattern, std::string_view name) {
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) {
    if (pattern == name) return ControlState::kNormal;
    return std::nullopt;
  }
  std::string_view prefix = pattern.substr(0, star), suffix = pattern.substr(star + 1);
  // The middle must be at least one character long. "image" against "*image" fails because 5 <= 0
  // + 5, while "hotimage" leaves "hot". The size check also stops prefix and suffix from
  // overlapping.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return std::nullopt;
  }
  // A middle that ParseStateName does not accept yields nullopt, so MatchAttribute goes on to the
  // next declaration.
  return ParseStateName(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

}  // namespace

std::optional<AttributeMatch> MatchAttribute(const AttributeSet& set, std::string_view name) {
  for (size_t i = 0; i < set.attributes.size(); ++i) {
    if (auto state = MatchName(set.attributes[i].name, name)) return AttributeMatch{i, *state};
  }
  return std::nullopt;
}

// For kSlider, "thumbhotimage" is found in kSliderAttributes before Progress, Label or Control are
// consulted. The matched state is dropped here, and only the declaration is returned.
const AttributeDeclaration* FindAttribute(const ControlClass& control_class, std::string_view name) {
  for (const ControlClass* step = &control_class; step; step = step->base) {
    if (auto match = MatchAttribute(*step->own, name)) return &step->own->attributes[match->index];
  }
  return nullptr;
}

// Compares set addresses, not owner names, so kLabelBox counts as inheriting attributes::kLabel
// just as kLabel does.
bool InheritsFrom(const ControlClass& control_class, const AttributeSet& set) {
  for (const ControlClass* step = &control_class; step; step = step->base) {
    if (step->own == &set) return true;
  }
  return false;
}

namespace attributes {
const AttributeSet kControl{"Control", kControlAttributes};
const AttributeSet kBox{"Box", kBoxAttributes};
const AttributeSet kTileLayout{"TileLayout", kTileLayoutAttributes};
const AttributeSet kTabBox{"TabBox", kTabBoxAttributes};
const AttributeSet kChildBox{"ChildBox", kChildBoxAttributes};
const AttributeSet kLabel{"Label", kLabelAttributes};
const AttributeSet kCheckBox{"CheckBox", kCheckBoxAttributes};
const AttributeSet kOption{"Option", kOptionAttributes};
const AttributeSet kScrollBar{"ScrollBar", kScrollBarAttributes};
const AttributeSet kScrollBox{"ScrollBox", kScrollBoxAttributes};
const AttributeSet kListBox{"ListBox", kListBoxAttributes};
const AttributeSet kTreeView{"TreeView", kTreeViewAttributes};
const AttributeSet kRichEdit{"RichEdit", kRichEditAttributes};
const AttributeSet kCombo{"Combo", kComboAttributes};
const AttributeSet kProgress{"Progress", kProgressAttributes};
const AttributeSet kSlider{"Slider", kSliderAttributes};
const AttributeSet kCircleProgress{"CircleProgress", kCircleProgressAttributes};
const AttributeSet kWindow{"Window", kWindowAttributes};
}  // namespace attributes

namespace control_classes {
// Each class names its own set and its base. FindAttribute and InheritsFrom follow base until they
// reach nullptr, which only kControl has.
const ControlClass kControl{&attributes::kControl, nullptr};
const ControlClass kBox{&attributes::kBox, &kControl};
const ControlClass kTileBox{&attributes::kTileLayout, &kBox};
const ControlClass kTabBox{&attributes::kTabBox, &kBox};
const ControlClass kChildBox{&attributes::kChildBox, &kBox};
const ControlClass kLabel{&attributes::kLabel, &kControl};
// The box variants reuse the same sets over a different base: kLabelBox, kCheckBoxBox and
// kOptionBox form a chain parallel to kLabel, kCheckBox and kOption that ends in Box instead of
// Control.
const ControlClass kLabelBox{&attributes::kLabel, &kBox};
const ControlClass kCheckBox{&attributes::kCheckBox, &kLabel};
const ControlClass kCheckBoxBox{&attributes::kCheckBox, &kLabelBox};
const ControlClass kOption{&attributes::kOption, &kCheckBox};
const ControlClass kOptionBox{&attributes::kOption, &kCheckBoxBox};
const ControlClass kScrollBar{&attributes::kScrollBar, &kControl};
const ControlClass kRichEdit{&attributes::kRichEdit, &kBox};
const ControlClass kCombo{&attributes::kCombo, &kBox};
namespace {
// These are internal bases. kListBox, kTileListBox and, through kListBox, kTreeView reach them
// only by their base pointers.
const ControlClass kScrollBox{&attributes::kScrollBox, &kBox};
const ControlClass kTileScrollBox{&attributes::kScrollBox, &kTileBox};
}  // namespace
const ControlClass kListBox{&attributes::kListBox, &kScrollBox};
const ControlClass kTileListBox{&attributes::kListBox, &kTileScrollBox};
const ControlClass kTreeView{&attributes::kTreeView, &kListBox};
const ControlClass kProgress{&attributes::kProgress, &kLabel};
const ControlClass kSlider{&attributes::kSlider, &kProgress};
const ControlClass kCircleProgress{&attributes::kCircleProgress, &kProgress};
}  // namespace control_classes

}  // namespace skin
