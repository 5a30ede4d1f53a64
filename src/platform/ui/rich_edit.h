#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "box.h"

namespace ui {

class TextLayout;

// A text box. This version shows its text (wrapped when multi-line, masked when a password), its
// prompt while empty, and fits its height to the text; editing by keyboard comes later.
class RichEdit : public Box {
 public:
  RichEdit();
  ~RichEdit() override;

  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  std::string GetText() const { return text_; }
  // Keeps at most 32,767 characters.
  void SetText(std::string_view text);
  void SetFont(std::string_view font_id);
  bool IsMultiLine() const { return multi_line_; }
  void SetMultiLine(bool multi_line);
  bool IsReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool IsPassword() const { return password_; }
  void SetPassword(bool password);
  void SetPromptText(std::string_view text);
  void SetTextColor(std::string_view colour);

  // The height the text takes at the control's width (or `width` when given), padding included.
  int GetFitHeight(int width = -1);
  // Sets the fixed height to the text's height at the current width.
  void FitHeightToText();

 protected:
  Size EstimateContent(Size available) override;
  void PaintStateImages(cairo_t* cr) override;
  void PaintText(cairo_t* cr) override;

 public:
  bool KeepsCaptionPress() const override { return true; }
  bool IsTabStop() const override { return IsKeyboardEnabled() && !IsNoFocus(); }

 private:
  static const AttributeTable<RichEdit> kAttributes;
  // The text layout, brought up to date with the text, font and style.
  TextLayout& SyncText();
  std::string DisplayText() const;

  std::string text_;
  std::string text_id_;
  std::string font_id_;
  unsigned align_ = 0;
  bool multi_line_ = true;
  bool read_only_ = false;
  bool password_ = false;
  bool number_ = false;
  bool want_tab_ = true;
  bool want_return_msg_ = false;
  bool return_msg_want_ctrl_ = false;
  bool rich_ = true;
  std::string normal_text_color_;
  std::string disabled_text_color_;
  std::string caret_color_;
  std::string prompt_color_;
  std::string prompt_text_;
  std::string prompt_text_id_;
  std::unique_ptr<Image> focused_image_;
  std::unique_ptr<TextLayout> layout_;
};

}  // namespace ui
