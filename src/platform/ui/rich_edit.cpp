#include "rich_edit.h"

#include <algorithm>

#include "base/string_convert.h"
#include "global_manager.h"
#include "image.h"
#include "skin/value_syntax.h"
#include "text.h"
#include "ui_types.h"

namespace ui {
namespace {

constexpr size_t kMaxTextUnits = 32767;

unsigned StyleFromEditAlign(const skin::EditAlign& align) {
  unsigned style = 0;
  if (align.horizontal == skin::HorizontalAlign::kCenter) style |= text_style::kCenter;
  if (align.horizontal == skin::HorizontalAlign::kRight) style |= text_style::kRight;
  if (align.vertical == skin::VerticalAlign::kCenter) style |= text_style::kVCenter;
  if (align.vertical == skin::VerticalAlign::kBottom) style |= text_style::kBottom;
  return style;
}

skin::EditAlign EditAlignFromStyle(unsigned style) {
  skin::EditAlign align;
  if (style & text_style::kCenter) align.horizontal = skin::HorizontalAlign::kCenter;
  if (style & text_style::kRight) align.horizontal = skin::HorizontalAlign::kRight;
  if (style & text_style::kVCenter) align.vertical = skin::VerticalAlign::kCenter;
  if (style & text_style::kBottom) align.vertical = skin::VerticalAlign::kBottom;
  return align;
}

// "true" and "false" set a flag; any other value leaves it as it was.
void SetFlag(bool& flag, std::string_view value) {
  if (value == "true") flag = true;
  if (value == "false") flag = false;
}

}  // namespace

RichEdit::RichEdit() : layout_(std::make_unique<TextLayout>()) {
  ApplyElementDefaults("RichEdit");
  SetCursorType(native::Cursor::kIBeam);
}

RichEdit::~RichEdit() = default;

std::string_view RichEdit::GetType() const { return "RichEdit"; }

const AttributeTable<RichEdit> RichEdit::kAttributes{
    skin::attributes::kRichEdit,
    {
        // Scroll bars come with editing; the settings are kept by the scroll behaviour then.
        {"vscrollbar", [](RichEdit&, std::string_view) {}},
        {"hscrollbar", [](RichEdit&, std::string_view) {}},
        {"autovscroll", [](RichEdit&, std::string_view) {}},
        {"autohscroll", [](RichEdit&, std::string_view) {}},
        {"multiline",
         [](RichEdit& e, std::string_view v) {
           bool multi_line = e.multi_line_;
           SetFlag(multi_line, v);
           e.SetMultiLine(multi_line);
         }},
        {"readonly",
         [](RichEdit& e, std::string_view v) {
           SetFlag(e.read_only_, v);
           e.Invalidate();
         }},
        {"password",
         [](RichEdit& e, std::string_view v) {
           bool password = e.password_;
           SetFlag(password, v);
           e.SetPassword(password);
         }},
        {"number", [](RichEdit& e, std::string_view v) { SetFlag(e.number_, v); }},
        {"align",
         [](RichEdit& e, std::string_view v) {
           e.align_ = StyleFromEditAlign(skin::ApplyEditAlign(EditAlignFromStyle(e.align_), v));
           e.Invalidate();
         }},
        {"normaltextcolor",
         [](RichEdit& e, std::string_view v) {
           e.normal_text_color_ = skin::SkipLeadingWhitespace(v);
           e.Invalidate();
         }},
        {"disabledtextcolor",
         [](RichEdit& e, std::string_view v) {
           e.disabled_text_color_ = skin::SkipLeadingWhitespace(v);
           e.Invalidate();
         }},
        {"caretcolor", [](RichEdit& e, std::string_view v) { e.caret_color_ = skin::SkipLeadingWhitespace(v); }},
        {"promptcolor",
         [](RichEdit& e, std::string_view v) {
           e.prompt_color_ = skin::SkipLeadingWhitespace(v);
           e.Invalidate();
         }},
        {"prompttext", [](RichEdit& e, std::string_view v) { e.SetPromptText(v); }},
        {"prompttextid",
         [](RichEdit& e, std::string_view v) {
           e.prompt_text_id_ = v;
           e.Invalidate();
         }},
        {"focusedimage",
         [](RichEdit& e, std::string_view v) {
           SetImageSlot(e.focused_image_, v);
           e.Invalidate();
         }},
        {"font", [](RichEdit& e, std::string_view v) { e.SetFont(v); }},
        {"text", [](RichEdit& e, std::string_view v) { e.SetText(v); }},
        {"textid", [](RichEdit& e, std::string_view v) { e.SetText(GlobalManager::GetLanguageText(v)); }},
        {"wanttab", [](RichEdit& e, std::string_view v) { e.want_tab_ = skin::ParseBool(v); }},
        {"wantreturnmsg", [](RichEdit& e, std::string_view v) { e.want_return_msg_ = skin::ParseBool(v); }},
        {"returnmsgwantctrl", [](RichEdit& e, std::string_view v) { e.return_msg_want_ctrl_ = skin::ParseBool(v); }},
        {"rich", [](RichEdit& e, std::string_view v) { e.rich_ = skin::ParseBool(v); }},
    }};

void RichEdit::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Box::SetAttribute(name, value);
}

void RichEdit::SetText(std::string_view text) {
  std::u16string units = base::Utf8ToUtf16Lossy(text);
  std::string kept = units.size() > kMaxTextUnits ? base::Utf16ToUtf8(base::TruncateUtf16(units, kMaxTextUnits))
                                                  : std::string(text);
  if (kept == text_) return;
  text_ = std::move(kept);
  if (GetFixedHeight() == kLengthAuto || GetFixedWidth() == kLengthAuto) Arrange();
  Invalidate();
  FireEvent(EventType::kTextChange);
}

void RichEdit::SetFont(std::string_view font_id) {
  font_id_ = font_id;
  Arrange();
  Invalidate();
}

void RichEdit::SetMultiLine(bool multi_line) {
  multi_line_ = multi_line;
  Arrange();
  Invalidate();
}

void RichEdit::SetPassword(bool password) {
  password_ = password;
  Invalidate();
}

void RichEdit::SetPromptText(std::string_view text) {
  prompt_text_ = text;
  Invalidate();
}

void RichEdit::SetTextColor(std::string_view colour) {
  normal_text_color_ = colour;
  Invalidate();
}

std::string RichEdit::DisplayText() const {
  if (!password_) return text_;
  // One mask character per character typed.
  std::string masked;
  for (unsigned char c : text_) {
    if ((c & 0xC0) != 0x80) masked += "*";
  }
  return masked;
}

TextLayout& RichEdit::SyncText() {
  unsigned style = align_ | (multi_line_ ? 0u : static_cast<unsigned>(text_style::kSingleLine));
  layout_->Set(DisplayText(), font_id_, style, false);
  return *layout_;
}

int RichEdit::GetFitHeight(int width) {
  if (width < 0) width = GetPos().Width();
  const Rect& padding = GetPadding();
  Size text = SyncText().Measure(std::max(0, width - padding.left - padding.right));
  return text.cy + padding.top + padding.bottom;
}

void RichEdit::FitHeightToText() {
  int width = GetPos().Width();
  if (width <= 0 && GetFixedWidth() >= 0) width = GetFixedWidth();
  SetFixedHeight(GetFitHeight(width));
}

Size RichEdit::EstimateContent(Size available) {
  int width = GetFixedWidth() >= 0 ? GetFixedWidth() : available.cx;
  const Rect& padding = GetPadding();
  Size text = SyncText().Measure(multi_line_ ? std::max(0, width - padding.left - padding.right) : -1);
  return Size{text.cx + padding.left + padding.right, text.cy + padding.top + padding.bottom};
}

void RichEdit::PaintStateImages(cairo_t* cr) {
  // A read-only editor shows neither its state images nor the focus image.
  if (read_only_) return;
  if (focused_image_ && IsFocused()) {
    if (DrawImage(cr, *focused_image_)) return;
    if (focused_image_->failed()) focused_image_.reset();
  }
  Box::PaintStateImages(cr);
}

void RichEdit::PaintText(cairo_t* cr) {
  Rect area = GetPos().Deflate(GetPadding());
  if (text_.empty()) {
    std::string prompt = prompt_text_.empty() ? GlobalManager::GetLanguageText(prompt_text_id_) : prompt_text_;
    if (read_only_ || prompt.empty() || prompt_color_.empty()) return;
    TextLayout prompt_layout;
    prompt_layout.Set(prompt, font_id_, align_ | (multi_line_ ? 0u : static_cast<unsigned>(text_style::kSingleLine)), false);
    prompt_layout.Draw(cr, area, GlobalManager::GetColor(prompt_color_), 1.0);
    return;
  }
  std::string colour = IsEnabled() ? normal_text_color_ : disabled_text_color_;
  if (colour.empty()) colour = GlobalManager::GetDefaultTextColor();
  SyncText().Draw(cr, area, GlobalManager::GetColor(colour), 1.0);
}

}  // namespace ui
