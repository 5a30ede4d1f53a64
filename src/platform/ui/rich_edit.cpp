#include "rich_edit.h"

#include <algorithm>

#include "base/string_convert.h"
#include "global_manager.h"
#include "image.h"
#include "skin/value_syntax.h"
#include "text.h"
#include "text_style.h"

namespace ui {
namespace {

constexpr size_t kMaxTextUnits = 32767;

unsigned StyleFromEditAlign(const skin::EditAlign& align) {
  unsigned style = 0;
  if (align.horizontal == skin::HorizontalAlign::kCenter) style |= kTextCenter;
  if (align.horizontal == skin::HorizontalAlign::kRight) style |= kTextRight;
  if (align.vertical == skin::VerticalAlign::kCenter) style |= kTextVCenter;
  if (align.vertical == skin::VerticalAlign::kBottom) style |= kTextBottom;
  return style;
}

skin::EditAlign EditAlignFromStyle(unsigned style) {
  skin::EditAlign align;
  if (style & kTextCenter) align.horizontal = skin::HorizontalAlign::kCenter;
  if (style & kTextRight) align.horizontal = skin::HorizontalAlign::kRight;
  if (style & kTextVCenter) align.vertical = skin::VerticalAlign::kCenter;
  if (style & kTextBottom) align.vertical = skin::VerticalAlign::kBottom;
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

void RichEdit::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "vscrollbar" || name == "hscrollbar") {
    // Scroll bars come with editing; the setting is kept by the scroll behaviour then.
  } else if (name == "autovscroll" || name == "autohscroll") {
  } else if (name == "multiline") {
    bool multi_line = multi_line_;
    SetFlag(multi_line, value);
    SetMultiLine(multi_line);
  } else if (name == "readonly") {
    SetFlag(read_only_, value);
    Invalidate();
  } else if (name == "password") {
    bool password = password_;
    SetFlag(password, value);
    SetPassword(password);
  } else if (name == "number") {
    SetFlag(number_, value);
  } else if (name == "align") {
    align_ = StyleFromEditAlign(skin::ApplyEditAlign(EditAlignFromStyle(align_), value));
    Invalidate();
  } else if (name == "normaltextcolor") {
    normal_text_color_ = skin::SkipLeadingWhitespace(value);
    Invalidate();
  } else if (name == "disabledtextcolor") {
    disabled_text_color_ = skin::SkipLeadingWhitespace(value);
    Invalidate();
  } else if (name == "caretcolor") {
    caret_color_ = skin::SkipLeadingWhitespace(value);
  } else if (name == "promptcolor") {
    prompt_color_ = skin::SkipLeadingWhitespace(value);
    Invalidate();
  } else if (name == "prompttext") {
    SetPromptText(value);
  } else if (name == "prompttextid") {
    prompt_text_id_ = value;
    Invalidate();
  } else if (name == "focusedimage") {
    SetImageSlot(focused_image_, value);
    Invalidate();
  } else if (name == "font") {
    SetFont(value);
  } else if (name == "text") {
    SetText(value);
  } else if (name == "textid") {
    SetText(GlobalManager::GetLanguageText(value));
  } else if (name == "wanttab") {
    want_tab_ = skin::ParseBool(value);
  } else if (name == "wantreturnmsg") {
    want_return_msg_ = skin::ParseBool(value);
  } else if (name == "returnmsgwantctrl") {
    return_msg_want_ctrl_ = skin::ParseBool(value);
  } else if (name == "rich") {
    rich_ = skin::ParseBool(value);
  } else {
    // Straight to the container attributes: a rich-edit takes no other scroll settings.
    Box::SetAttribute(name, value);
  }
}

void RichEdit::SetText(std::string_view text) {
  std::u16string units = base::Utf8ToUtf16Lossy(text);
  std::string kept = units.size() > kMaxTextUnits ? base::Utf16ToUtf8(base::TruncateUtf16(units, kMaxTextUnits))
                                                  : std::string(text);
  if (kept == text_) return;
  text_ = std::move(kept);
  if (GetFixedHeight() == kAuto || GetFixedWidth() == kAuto) Arrange();
  Invalidate();
  FireEvent(kEventTextChange);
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
  unsigned style = align_ | (multi_line_ ? 0u : static_cast<unsigned>(kTextSingleLine));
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
    prompt_layout.Set(prompt, font_id_, align_ | (multi_line_ ? 0u : static_cast<unsigned>(kTextSingleLine)), false);
    prompt_layout.Draw(cr, area, GlobalManager::GetColor(prompt_color_), 1.0);
    return;
  }
  std::string colour = IsEnabled() ? normal_text_color_ : disabled_text_color_;
  if (colour.empty()) colour = GlobalManager::GetDefaultTextColor();
  SyncText().Draw(cr, area, GlobalManager::GetColor(colour), 1.0);
}

}  // namespace ui
