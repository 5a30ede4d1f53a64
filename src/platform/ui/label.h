#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "box.h"
#include "control.h"
#include "ui_types.h"

namespace ui {

class TextLayout;

// A control that shows a text: `text` (or the language text of `textid`), in a font of the font
// table, aligned and cut by its text style, in the colour of its state.
//
// Instantiated for Control and Box only (label.cpp); other bases do not link.
template <typename InheritType = Control>
class LabelTemplate : public InheritType {
 public:
  LabelTemplate();
  ~LabelTemplate() override;

  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  // The text shown: `text`, else the language text of `textid` (looked up each time).
  std::string GetText() const;
  virtual void SetText(std::string_view text);
  const std::string& GetTextId() const { return text_id_; }
  void SetTextId(std::string_view key);
  // A font id of the font table; empty for the default font.
  void SetFont(std::string_view font_id);
  const std::string& GetFont() const { return font_id_; }
  unsigned GetTextStyle() const { return text_style_; }
  void SetTextStyle(unsigned style);
  bool IsSingleLine() const { return single_line_; }
  void SetSingleLine(bool single_line);
  bool IsLineLimit() const { return line_limit_; }
  void SetLineLimit(bool limit);
  // A colour name for the text in one state; an empty name falls back as the state rules say.
  void SetStateTextColor(ControlState state, std::string_view colour);
  const std::string& GetStateTextColor(ControlState state) const;
  const Rect& GetTextPadding() const { return text_padding_; }
  void SetTextPadding(const Rect& padding);

  // The size the text needs within `available` (text padding included).
  Size EstimateText(Size available);

  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kLabel; }
  std::string GetAccessibleName() const override;
  std::optional<std::string> GetAccessibleText() const override { return GetText(); }

 protected:
  Size EstimateContent(Size available) override;
  void PaintText(cairo_t* cr) override;
  // The colour name the text is drawn in now.
  virtual std::string CurrentTextColor() const;
  // Sizes and text style of a built-in element (labels, buttons, check boxes...).
  void ApplyLabelDefaults(std::string_view element);
  // The style drawn with: the text style with the single-line bit `singleline` decides.
  unsigned EffectiveTextStyle() const;
  // The text layout, brought up to date with the text, font and style.
  TextLayout& SyncLayout();
  void TextChanged();
  std::string text_;
  std::string text_id_;
  std::string font_id_;
  unsigned text_style_;
  bool single_line_ = true;
  bool line_limit_ = false;
  std::array<std::string, Control::kStateCount> text_colors_;
  // An empty `disabledtextcolor` means "the normal colour", unlike no attribute at all.
  bool disabled_text_color_written_ = false;
  Rect text_padding_;
  std::unique_ptr<TextLayout> layout_;

 private:
  static const AttributeTable<LabelTemplate> kAttributes;
};

extern template class LabelTemplate<Control>;
extern template class LabelTemplate<Box>;

using Label = LabelTemplate<Control>;
using LabelBox = LabelTemplate<Box>;

}  // namespace ui
