/*
 * Draws text for two kinds of control: a plain control and a box that also holds children. Both
 * come from one template over the base type. Skin attributes reach the label through its attribute
 * table, and names the table does not know go on to the base. Setters store a value and call
 * TextChanged, which rearranges auto-sized controls and repaints. Measuring and painting both
 * refresh the single TextLayout from the current text, font and style first. The text colour
 * follows the paint state through a chain of fallbacks.
 */
#include "label.h"

#include <type_traits>

#include "global_manager.h"
#include "image.h"
#include "skin/element_table.h"
#include "skin/value_syntax.h"
#include "text_layout.h"

namespace ui {
namespace {

// ControlState values index `text_colors_` directly, one colour string per state.
size_t Index(ControlState state) { return static_cast<size_t>(state); }

}  // namespace

template <typename InheritType>
LabelTemplate<InheritType>::LabelTemplate() : layout_(std::make_unique<TextLayout>()) {
  // The element name picks the defaults from the element table; the text style is taken only when
  // the element gives one.
  ApplyLabelDefaults(std::is_same_v<InheritType, Box> ? "LabelBox" : "Label");
}

template <typename InheritType>
LabelTemplate<InheritType>::~LabelTemplate() = default;

template <typename InheritType>
void LabelTemplate<InheritType>::ApplyLabelDefaults(std::string_view element) {
  this->ApplyElementDefaults(element);
  if (const skin::ElementInfo* info = skin::FindElement(element); info && info->has_text_style) {
    text_style_ = info->text_style;
  }
}

template <typename InheritType>
std::string_view LabelTemplate<InheritType>::GetType() const {
  return std::is_same_v<InheritType, Box> ? "LabelBox" : "Label";
}

// The `*textcolor` handler also receives a ControlState, so this one entry serves the text colour
// of every state.
template <typename InheritType>
const AttributeTable<LabelTemplate<InheritType>> LabelTemplate<InheritType>::kAttributes{
    skin::attributes::kLabel,
    {
        {"text", [](LabelTemplate& l, std::string_view v) { l.SetText(v); }},
        {"textid", [](LabelTemplate& l, std::string_view v) { l.SetTextId(v); }},
        {"font", [](LabelTemplate& l, std::string_view v) { l.SetFont(v); }},
        {"align", [](LabelTemplate& l, std::string_view v) { l.SetTextStyle(skin::ApplyLabelAlign(l.text_style_, v)); }},
        {"endellipsis",
         [](LabelTemplate& l, std::string_view v) {
           // Sets or clears only the ellipsis bit and keeps the other style bits as they are.
           l.SetTextStyle(skin::ParseBool(v) ? l.text_style_ | text_style::kEndEllipsis : l.text_style_ & ~text_style::kEndEllipsis);
         }},
        {"singleline", [](LabelTemplate& l, std::string_view v) { l.SetSingleLine(skin::ParseBool(v)); }},
        {"linelimit", [](LabelTemplate& l, std::string_view v) { l.SetLineLimit(skin::ParseBool(v)); }},
        {"*textcolor",
         [](LabelTemplate& l, std::string_view v, ControlState state) { l.SetStateTextColor(state, v); }},
        {"textpadding", [](LabelTemplate& l, std::string_view v) { l.SetTextPadding(skin::ParseRect(v)); }},
    }};

template <typename InheritType>
void LabelTemplate<InheritType>::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) InheritType::SetAttribute(name, value);
}

template <typename InheritType>
std::string LabelTemplate<InheritType>::GetText() const {
  // Literal text wins over `textid`. The language text is looked up on every call, never stored.
  if (!text_.empty()) return text_;
  return GlobalManager::GetLanguageText(text_id_);
}

template <typename InheritType>
void LabelTemplate<InheritType>::TextChanged() {
  // Only a side of auto length can change with the text, so only then is a rearrange needed; a
  // fixed-size label just repaints.
  if (this->GetFixedWidth() == kLengthAuto || this->GetFixedHeight() == kLengthAuto) this->Arrange();
  this->NotifyAccessibleChanged();
  this->Invalidate();
}

template <typename InheritType>
std::string LabelTemplate<InheritType>::GetAccessibleName() const {
  std::string text = GetText();
  return text.empty() ? this->GetToolTipText() : text;
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetText(std::string_view text) {
  // An equal value returns early and causes no rearrange or repaint.
  if (text == text_) return;
  text_ = text;
  TextChanged();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetTextId(std::string_view key) {
  if (key == text_id_) return;
  text_id_ = key;
  TextChanged();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetFont(std::string_view font_id) {
  if (font_id == font_id_) return;
  font_id_ = font_id;
  TextChanged();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetTextStyle(unsigned style) {
  if (style == text_style_) return;
  text_style_ = style;
  TextChanged();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetSingleLine(bool single_line) {
  if (single_line == single_line_) return;
  single_line_ = single_line;
  TextChanged();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetLineLimit(bool limit) {
  line_limit_ = limit;
  this->Invalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetStateTextColor(ControlState state, std::string_view colour) {
  text_colors_[Index(state)] = colour;
  // This flag tells a disabled colour written empty from none written. Written empty falls back to
  // the normal colour; never written uses the global default disabled colour.
  if (state == ControlState::kDisabled) disabled_text_color_written_ = true;
  this->Invalidate();
}

template <typename InheritType>
const std::string& LabelTemplate<InheritType>::GetStateTextColor(ControlState state) const {
  return text_colors_[Index(state)];
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetTextPadding(const Rect& padding) {
  text_padding_ = padding;
  TextChanged();
}

template <typename InheritType>
unsigned LabelTemplate<InheritType>::EffectiveTextStyle() const {
  // `singleline` decides wrapping, whatever `align` said about it.
  return single_line_ ? text_style_ | text_style::kSingleLine : text_style_ & ~text_style::kSingleLine;
}

template <typename InheritType>
TextLayout& LabelTemplate<InheritType>::SyncLayout() {
  // Each use refreshes the layout from the current state, so a change of text, font, style or
  // language shows on the next measure or paint.
  layout_->Set(GetText(), font_id_, EffectiveTextStyle(), line_limit_);
  return *layout_;
}

template <typename InheritType>
Size LabelTemplate<InheritType>::EstimateText(Size available) {
  // A fixed width wins over the space offered. For example, a width of 100 with 5 px padding on
  // each side wraps at 90 and reports 10 px more. A single line is measured without a width limit
  // (-1), and a negative text width is clamped to 0.
  int width = this->GetFixedWidth() >= 0 ? this->GetFixedWidth() : available.cx;
  int text_width = width - text_padding_.left - text_padding_.right;
  Size text = SyncLayout().Measure(single_line_ ? -1 : std::max(0, text_width));
  return Size{text.cx + text_padding_.left + text_padding_.right, text.cy + text_padding_.top + text_padding_.bottom};
}

template <typename InheritType>
Size LabelTemplate<InheritType>::EstimateContent(Size available) {
  Size text = EstimateText(available);
  if constexpr (std::is_same_v<InheritType, Box>) {
    // A label container fits both its text and its children.
    Size children = InheritType::EstimateContent(available);
    return Size{std::max(text.cx, children.cx), std::max(text.cy, children.cy)};
  } else {
    // A plain label fits whatever its base content measures, as large as its text at least.
    Size image = InheritType::EstimateContent(available);
    return Size{std::max(text.cx, image.cx), std::max(text.cy, image.cy)};
  }
}

template <typename InheritType>
std::string LabelTemplate<InheritType>::CurrentTextColor() const {
  auto colour = [&](ControlState state) -> const std::string& { return text_colors_[Index(state)]; };
  // An empty normal colour falls back to the global default text colour.
  std::string normal = colour(ControlState::kNormal).empty() ? GlobalManager::GetDefaultTextColor()
                                                            : colour(ControlState::kNormal);
  switch (this->PaintState()) {
    case ControlState::kDisabled: {
      const std::string& disabled = disabled_text_color_written_ ? colour(ControlState::kDisabled)
                                                                 : GlobalManager::GetDefaultDisabledTextColor();
      return disabled.empty() ? normal : disabled;
    }
    // Each state falls back down the chain pushed, hot, normal. For example, a pushed label with
    // no pushed colour but a hot one draws in the hot colour.
    case ControlState::kPushed:
      if (!colour(ControlState::kPushed).empty()) return colour(ControlState::kPushed);
      [[fallthrough]];
    case ControlState::kHot:
      if (!colour(ControlState::kHot).empty()) return colour(ControlState::kHot);
      [[fallthrough]];
    case ControlState::kNormal:
      break;
  }
  return normal;
}

template <typename InheritType>
void LabelTemplate<InheritType>::PaintText(cairo_t* cr) {
  TextLayout& layout = SyncLayout();
  if (layout.empty()) return;
  // The text is drawn inside the control's position less the padding, at full strength.
  Rect rect = this->GetPos().Deflate(text_padding_);
  layout.Draw(cr, rect, GlobalManager::GetColor(CurrentTextColor()), 1.0);
}

// Member definitions live in this file, so only these two explicit instantiations exist for other
// files to use.
template class LabelTemplate<Control>;
template class LabelTemplate<Box>;

}  // namespace ui
