/*
 * A single- or multi-line text editing control. A TextEditModel holds the text, the caret and the
 * selection, a ParagraphLayout lays out what is shown, and the scroll bars in bars_ move the view
 * over it. What is shown can differ from the model's text: a password box shows the masked text,
 * and an input-method composition (preedit_) is shown at the caret, so ToDisplay and FromDisplay
 * convert positions between the two. Edits, caret moves and most setting changes end in
 * AfterChange, which rearranges when needed, scrolls the caret into view, restarts the caret
 * blink, updates the input method and repaints. SyncLayout resets the layout from the current
 * state, so it runs before the layout is queried.
 */
#include "rich_edit.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "argb_paint.h"
#include "base/log.h"
#include "edit_key_bindings.h"
#include "global_manager.h"
#include "image.h"
#include "native/clipboard.h"
#include "native/context_menu.h"
#include "native/desktop.h"
#include "scroll_bar.h"
#include "scroll_range.h"
#include "skin/value_syntax.h"
#include "text_layout.h"
#include "ui_types.h"
#include "window.h"

namespace ui {
namespace {

// Each tick of the caret timer flips the caret between shown and hidden, so a full blink takes
// twice this time.
constexpr std::chrono::milliseconds kCaretBlink{500};
// One wheel step scrolls this many line heights.
constexpr int kWheelLines = 3;
// How far around the caret the input method may read, in bytes either side: enough for any
// suggestion, without handing it a whole long line.
constexpr size_t kSurroundingReach = 1024;
// The selection's highlight: the desktop's usual blue, translucent over any skin; grey while the box
// does not have the focus, which keeps showing what a copy would take, as the desktop's own boxes do.
constexpr std::uint32_t kSelectionArgb = 0x803584E4;
constexpr std::uint32_t kInactiveSelectionArgb = 0x60808080;

// Converts the skin's alignment into text_style bits. EditAlignFromStyle converts back, so an
// "align" value can change one axis and keep the other.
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

// The 8-byte buffer holds the longest sequence g_unichar_to_utf8 writes; the returned length cuts
// off the unused zero bytes.
std::string Utf8(std::uint32_t code_point) {
  char buffer[8] = {};
  int length = g_unichar_to_utf8(code_point, buffer);
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

RichEdit::RichEdit()
    : bars_(*this, [this](bool horizontal, int position) {
        SetScroll(horizontal ? Size{position, scroll_.cy} : Size{scroll_.cx, position});
      }) {
  ApplyElementDefaults("RichEdit");
  SetCursorType(native::Cursor::kIBeam);
  SetFocusPolicy(FocusPolicy::kTabStop);
}

RichEdit::~RichEdit() = default;

std::string_view RichEdit::GetType() const { return "RichEdit"; }

const AttributeTable<RichEdit> RichEdit::kAttributes{
    skin::attributes::kRichEdit,
    {
        {"vscrollbar", [](RichEdit& e, std::string_view v) { e.EnableScrollBar(true, v == "true"); }},
        {"hscrollbar", [](RichEdit& e, std::string_view v) { e.EnableScrollBar(false, v == "true"); }},
        {"autovscroll", [](RichEdit& e, std::string_view v) { SetFlag(e.auto_vscroll_, v); }},
        {"autohscroll",
         [](RichEdit& e, std::string_view v) {
           SetFlag(e.auto_hscroll_, v);
           // Horizontal auto-scroll turns wrapping off (see WrapsLines), so the layout and the
           // scroll are redone.
           e.AfterChange(false);
         }},
        {"multiline",
         [](RichEdit& e, std::string_view v) {
           // These flags start from the current state, so a value other than "true" or "false"
           // leaves them as they were. They then go through the setter, so the model and the
           // layout follow the change.
           bool multi_line = e.multi_line_;
           SetFlag(multi_line, v);
           e.SetMultiLine(multi_line);
         }},
        {"readonly",
         [](RichEdit& e, std::string_view v) {
           bool read_only = e.IsReadOnly();
           SetFlag(read_only, v);
           e.SetReadOnly(read_only);
         }},
        {"password",
         [](RichEdit& e, std::string_view v) {
           bool password = e.password_;
           SetFlag(password, v);
           e.SetPassword(password);
         }},
        {"number",
         [](RichEdit& e, std::string_view v) {
           bool number = e.model_.IsNumberOnly();
           SetFlag(number, v);
           e.model_.SetNumberOnly(number);
         }},
        {"align",
         [](RichEdit& e, std::string_view v) {
           // The current bits are turned back into a skin alignment, the value is applied to that,
           // and the result is converted back. An align value that names one axis therefore leaves
           // the other axis as it was.
           e.align_ = StyleFromEditAlign(skin::ApplyEditAlign(EditAlignFromStyle(e.align_), v));
           e.AfterChange(false);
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
        {"caretcolor",
         [](RichEdit& e, std::string_view v) {
           e.caret_color_ = skin::SkipLeadingWhitespace(v);
           e.Invalidate();
         }},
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
        // Rich text is drawn as plain text: what the skins put in these boxes is plain.
        {"rich", [](RichEdit& e, std::string_view v) { e.rich_ = skin::ParseBool(v); }},
    }};

void RichEdit::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Box::SetAttribute(name, value);
}

// --- settings ------------------------------------------------------------------------------------------

void RichEdit::SetText(std::string_view text) {
  // A new text drops any composition in progress. AfterChange runs only when the model reports a
  // change, so setting the same text again raises no text-change event.
  preedit_.clear();
  if (model_.SetText(text)) AfterChange(true);
}

void RichEdit::SetFont(std::string_view font_id) {
  font_id_ = font_id;
  Arrange();
  AfterChange(false);
}

void RichEdit::SetMultiLine(bool multi_line) {
  multi_line_ = multi_line;
  model_.SetMultiLine(multi_line);
  Arrange();
  AfterChange(false);
}

void RichEdit::SetReadOnly(bool read_only) {
  model_.SetReadOnly(read_only);
  // Read-only turns text input off, so the input method and the caret are refreshed; ShowCaret
  // keeps the caret hidden in a read-only box.
  UpdateInputMethod();
  ShowCaret(IsFocused());
  Invalidate();
}

void RichEdit::SetPassword(bool password) {
  password_ = password;
  UpdateInputMethod();
  AfterChange(false);
}

std::string RichEdit::GetPromptText() const {
  // An explicit prompt text wins over prompt_text_id_, which is looked up in the language table on
  // each call.
  return prompt_text_.empty() ? GlobalManager::GetLanguageText(prompt_text_id_) : prompt_text_;
}

native::AccessibleRole RichEdit::GetAccessibleRole() const {
  return password_ ? native::AccessibleRole::kPasswordText : native::AccessibleRole::kText;
}

std::string RichEdit::GetAccessibleName() const {
  std::string tooltip = GetToolTipText();
  // The tooltip names the box for accessibility; without a tooltip, the prompt names it.
  return tooltip.empty() ? GetPromptText() : tooltip;
}

native::AccessibleStates RichEdit::GetAccessibleStates() const {
  native::AccessibleStates states = Box::GetAccessibleStates();
  states.editable = !IsReadOnly();
  return states;
}

std::optional<std::string> RichEdit::GetAccessibleText() const {
  // A password box exposes no text to accessibility.
  if (password_) return std::nullopt;
  return GetText();
}

void RichEdit::SetPromptText(std::string_view text) {
  prompt_text_ = text;
  Invalidate();
}

void RichEdit::SetTextColor(std::string_view colour) {
  normal_text_color_ = colour;
  Invalidate();
}

void RichEdit::SetSelection(size_t anchor, size_t caret) {
  model_.Select(anchor, caret);
  AfterChange(false);
}

void RichEdit::EnableScrollBar(bool vertical, bool enable) {
  // Asked for, the bar stays even when there is nothing to scroll.
  if (ScrollBar* made = bars_.Enable(!vertical, enable)) made->SetAttribute("autohidescroll", "false");
  PlaceScrollBars();
  AfterChange(false);
}

// --- tree and placement --------------------------------------------------------------------------------

void RichEdit::SetWindow(Window* window, Box* parent) {
  Box::SetWindow(window, parent);
  bars_.SetWindow(window);
}

void RichEdit::SetPos(const Rect& rect) {
  Box::SetPos(rect);
  PlaceScrollBars();
  // Reapplying the current offset clamps it to the range of the new size and updates the bars.
  SetScroll(scroll_);
}

Control* RichEdit::FindControlAt(Point point) {
  if (!IsVisible() || !GetPos().Contains(point)) return nullptr;
  if (ScrollBar* bar = bars_.FindAt(point)) return bar;
  return Box::FindControlAt(point);
}

void RichEdit::PlaceScrollBars() { bars_.Place(GetPos()); }

Rect RichEdit::TextArea() const {
  Rect area = GetPos().Deflate(GetPadding());
  // The text area stops at the near edge of each bar. max keeps right at or beyond left and bottom
  // at or below top, so the area never gets a negative size.
  if (ScrollBar* bar = bars_.vertical()) area.right = std::max(area.left, std::min(area.right, bar->GetPos().left));
  if (ScrollBar* bar = bars_.horizontal()) area.bottom = std::max(area.top, std::min(area.bottom, bar->GetPos().top));
  return area;
}

// Lines wrap only in a multi-line box that scrolls neither by auto-scroll nor by a bar
// horizontally.
bool RichEdit::WrapsLines() const { return multi_line_ && !auto_hscroll_ && !bars_.horizontal(); }

// A single line follows the caret always: otherwise what is typed past the edge could not be seen.
bool RichEdit::FollowsCaretAcross() const { return auto_hscroll_ || bars_.horizontal() || !multi_line_; }

bool RichEdit::FollowsCaretDown() const { return auto_vscroll_ || bars_.vertical(); }

// One pixel is added to the text's width so the caret after the last character can be scrolled
// into view. Text 300 wide in a 200-wide area gives a horizontal range of 300 + 1 - 200 = 101.
// Text that fits gives 0.
Size RichEdit::GetScrollRange() {
  Rect area = TextArea();
  Size text = SyncLayout().GetSize();
  // Room for the caret after the last character.
  return Size{std::max(0, text.cx + 1 - area.Width()), std::max(0, text.cy - area.Height())};
}

void RichEdit::SetScroll(Size scroll) {
  Size range = GetScrollRange();
  scroll.cx = std::clamp(scroll.cx, 0, range.cx);
  scroll.cy = std::clamp(scroll.cy, 0, range.cy);
  Rect area = TextArea();
  bars_.Update(range, Size{area.Width(), area.Height()}, scroll);
  // The bars are updated even when the offset stays the same, because the range or the page size
  // may have changed.
  if (scroll == scroll_) return;
  scroll_ = scroll;
  Invalidate();
  // The input method's cursor rectangle moves with the text, so it is sent again after a scroll.
  UpdateInputMethod();
}

void RichEdit::ScrollToCaret() {
  Rect area = TextArea();
  // During a composition, the caret shown is the composition's own cursor, preedit_cursor_ bytes
  // into it.
  Rect caret = SyncLayout().CaretRect(ToDisplay(model_.caret()) + (preedit_.empty() ? 0 : preedit_cursor_));
  Size scroll = scroll_;
  // Only the axes this box follows are adjusted from the caret's span; the others keep their
  // current offset.
  if (FollowsCaretAcross()) scroll.cx = ScrollToShow(caret.left, caret.right, area.Width(), scroll.cx);
  if (FollowsCaretDown()) scroll.cy = ScrollToShow(caret.top, caret.bottom, area.Height(), scroll.cy);
  SetScroll(scroll);
}

// --- what is shown -------------------------------------------------------------------------------------

std::string RichEdit::DisplayText() const {
  std::string shown = password_ ? model_.MaskedText() : model_.text();
  // The composition goes in at the caret's display position, which in a password box is a position
  // in the masked text.
  if (!preedit_.empty()) shown.insert(ToDisplay(model_.caret()), preedit_);
  return shown;
}

size_t RichEdit::ToDisplay(size_t pos) const {
  size_t shown = password_ ? model_.ToMasked(pos) : pos;
  // The composition sits at the caret: what follows the caret is shown after it.
  if (!preedit_.empty() && pos > model_.caret()) shown += preedit_.size();
  return shown;
}

size_t RichEdit::FromDisplay(size_t display_pos) const {
  if (!preedit_.empty()) {
    size_t caret = password_ ? model_.ToMasked(model_.caret()) : model_.caret();
    // With the caret shown at 5 and a 3-byte composition, display positions 6 and 7 fall inside
    // the composition and map to 5. Position 8 maps to 8 - 3 = 5, and position 9 maps to 6.
    if (display_pos > caret) display_pos = display_pos < caret + preedit_.size() ? caret : display_pos - preedit_.size();
  }
  return password_ ? model_.FromMasked(display_pos) : display_pos;
}

ParagraphLayout& RichEdit::SyncLayout() {
  Rect area = TextArea();
  // The wrap width is at least 1, so a collapsed area still wraps instead of switching to the
  // unwrapped mode that -1 selects.
  layout_.Set(DisplayText(), font_id_, WrapsLines() ? std::max(1, area.Width()) : -1, area.Width(), align_);
  return layout_;
}

Point RichEdit::TextOrigin() {
  Rect area = TextArea();
  int height = SyncLayout().GetSize().cy;
  int top = area.top;
  // Vertical alignment applies only to text shorter than the area; taller text starts at the top
  // and is scrolled.
  if (height < area.Height()) {
    if (align_ & text_style::kVCenter) {
      top += (area.Height() - height) / 2;
    } else if (align_ & text_style::kBottom) {
      top += area.Height() - height;
    }
  }
  // Subtracting the scroll makes layout coordinates plus this origin equal window coordinates.
  return Point{area.left - scroll_.cx, top - scroll_.cy};
}

Rect RichEdit::GetCaretRect() {
  Point origin = TextOrigin();
  // TextOrigin has just synced layout_, so the caret is measured in the current layout.
  Rect caret = layout_.CaretRect(ToDisplay(model_.caret()) + (preedit_.empty() ? 0 : preedit_cursor_));
  return caret.Offset(origin.x, origin.y);
}

size_t RichEdit::IndexAt(Point point) {
  Point origin = TextOrigin();
  // The point is made relative to the text, looked up in the layout synced by TextOrigin, and
  // mapped back to a model position.
  return FromDisplay(layout_.IndexAt(Point{point.x - origin.x, point.y - origin.y}));
}

Size RichEdit::MeasureText(int width) {
  // An empty text measures as zero size, not as the one empty line that ParagraphLayout reports.
  if (model_.text().empty() && preedit_.empty()) return Size{};
  const Rect& padding = GetPadding();
  // A multi-line box wraps at the given width minus its horizontal padding, at least 1. A single
  // line does not wrap (-1), and its box width becomes max(0, -1) = 0.
  int wrap = multi_line_ ? std::max(1, width - padding.left - padding.right) : -1;
  // Measured apart from the layout that is shown, which keeps the box's own width.
  ParagraphLayout measure;
  measure.Set(DisplayText(), font_id_, wrap, std::max(0, wrap), align_);
  return measure.GetSize();
}

int RichEdit::GetFitHeight(int width) {
  // A negative width stands for the box's current width.
  if (width < 0) width = GetPos().Width();
  const Rect& padding = GetPadding();
  return MeasureText(width).cy + padding.top + padding.bottom;
}

void RichEdit::FitHeightToText() {
  int width = GetPos().Width();
  // Before the box is placed its width is not positive, so the fixed width is used when there is
  // one.
  if (width <= 0 && GetFixedWidth() >= 0) width = GetFixedWidth();
  SetFixedHeight(GetFitHeight(width));
}

Size RichEdit::EstimateContent(Size available) {
  int width = GetFixedWidth() >= 0 ? GetFixedWidth() : available.cx;
  const Rect& padding = GetPadding();
  Size text = MeasureText(width);
  return Size{text.cx + padding.left + padding.right, text.cy + padding.top + padding.bottom};
}

// --- painting ------------------------------------------------------------------------------------------

void RichEdit::PaintStateImages(cairo_t* cr) {
  // A read-only editor shows neither its state images nor the focus image.
  if (IsReadOnly()) return;
  // The focused image replaces the state images only when it was actually drawn.
  if (IsFocused() && DrawImageSlot(cr, focused_image_)) return;
  Box::PaintStateImages(cr);
}

void RichEdit::PaintText(cairo_t* cr) {
  Rect area = TextArea();
  if (area.IsEmpty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
  cairo_clip(cr);
  // The prompt shows only when there is neither text nor composition. It also needs a prompt
  // colour, and the box must not be read-only. The caret is still drawn over it below.
  if (model_.text().empty() && preedit_.empty()) {
    std::string prompt = GetPromptText();
    if (!IsReadOnly() && !prompt.empty() && !prompt_color_.empty()) {
      TextLayout prompt_layout;
      // The prompt is kept on one line unless the box is multi-line.
      prompt_layout.Set(prompt, font_id_, align_ | (multi_line_ ? 0u : static_cast<unsigned>(text_style::kSingleLine)),
                        false);
      prompt_layout.Draw(cr, area, GlobalManager::GetColor(prompt_color_), 1.0);
    }
  }
  std::string colour = IsEnabled() ? normal_text_color_ : disabled_text_color_;
  if (colour.empty()) colour = GlobalManager::GetDefaultTextColor();
  std::uint32_t argb = GlobalManager::GetColor(colour);
  Point origin = TextOrigin();
  ParagraphLayout::Marks marks;
  auto [begin, end] = model_.Selection();
  marks.selection = {ToDisplay(begin), ToDisplay(end)};
  // The selection stays in the active colour during a drag as well as while the box has focus.
  marks.selection_argb = IsFocused() || dragging_ ? kSelectionArgb : kInactiveSelectionArgb;
  if (!preedit_.empty()) {
    size_t at = ToDisplay(model_.caret());
    // The underline covers the composition in display positions, starting at the caret.
    marks.underline = {at, at + preedit_.size()};
  }
  layout_.Draw(cr, origin, area, argb, marks);
  // The caret is drawn only in the shown phase of its blink and only while the box has focus. It
  // is at least one pixel wide, because the layout's caret rectangle can have zero width.
  if (caret_shown_ && IsFocused()) {
    Rect caret = GetCaretRect();
    SetSourceArgb(cr, caret_color_.empty() ? argb : GlobalManager::GetColor(caret_color_));
    cairo_rectangle(cr, caret.left, caret.top, std::max(1, caret.Width()), caret.Height());
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void RichEdit::PaintChildren(cairo_t* cr, const Rect& dirty) {
  Box::PaintChildren(cr, dirty);
  bars_.Paint(cr, dirty);
}

// --- caret ---------------------------------------------------------------------------------------------

void RichEdit::ShowCaret(bool show) {
  // A read-only box has no caret to type at; its text can still be selected and copied.
  show = show && !IsReadOnly();
  caret_shown_ = show;
  if (!show) {
    caret_timer_.Stop();
  } else {
    // Restarting the timer on each call, which AfterChange does for a focused box, shows the caret
    // at once after typing or a move.
    caret_timer_.Start(kCaretBlink, [this] {
      caret_shown_ = !caret_shown_;
      Invalidate();
    });
  }
  Invalidate();
}

bool RichEdit::TakesTextInput() const {
  // A password never goes through the input method: its compositions and candidate windows would
  // show what is typed.
  return IsFocused() && IsEnabled() && !IsReadOnly() && !password_;
}

void RichEdit::UpdateInputMethod() {
  Window* window = GetWindow();
  native::NativeWindow* native = window ? window->GetNativeWindow() : nullptr;
  // Only the box holding the window's focus drives the native input method.
  if (!native || window->GetFocus() != this) return;
  native->SetTextInputActive(TakesTextInput());
  if (TakesTextInput()) native->SetTextInputCursor(GetCaretRect());
}

// --- input ---------------------------------------------------------------------------------------------

void RichEdit::AfterChange(bool text_changed) {
  // Only a box sized by its text changes the layout around it.
  if (text_changed && (GetFixedHeight() == kLengthAuto || GetFixedWidth() == kLengthAuto)) Arrange();
  // Every change, including a plain caret move or a setting change, scrolls the caret into view.
  ScrollToCaret();
  if (IsFocused()) ShowCaret(true);
  UpdateInputMethod();
  Invalidate();
  // The text-change event fires last, once the view already shows the new text.
  if (text_changed) FireEvent(EventType::kTextChange);
}

bool RichEdit::InsertFromUser(std::string_view text, TextEditModel::Source source) {
  if (!model_.Insert(text, source)) return false;
  // Typing forgets the column kept for vertical moves, so the next Up or Down starts from where
  // the caret now is.
  goal_x_ = -1;
  AfterChange(true);
  return true;
}

void RichEdit::OnTextInput(const native::TextInputEvent& event) {
  if (!TakesTextInput()) return;
  if (event.type == native::TextInputEvent::Type::kPreedit) {
    // A composition replaces the previous one, and its cursor is clamped to its length. The
    // model's text is unchanged, so no text-change event is raised.
    preedit_ = event.text;
    preedit_cursor_ = std::min(event.cursor, preedit_.size());
    AfterChange(false);
    return;
  }
  preedit_.clear();
  // Committed text first drops the composition. If the model refuses the insertion, the view still
  // has to be redrawn without the composition.
  if (!InsertFromUser(event.text, TextEditModel::Source::kTyping)) AfterChange(false);
}

std::optional<native::SurroundingText> RichEdit::GetSurroundingText() {
  if (!TakesTextInput()) return std::nullopt;
  // The input method sees at most kSurroundingReach bytes on each side, and the caret is given
  // relative to the start of that stretch.
  auto [begin, end] = model_.AroundCaret(kSurroundingReach);
  return native::SurroundingText{model_.text().substr(begin, end - begin), model_.caret() - begin};
}

bool RichEdit::DeleteSurrounding(int offset, int count) {
  if (!TakesTextInput()) return false;
  if (!model_.DeleteAroundCaret(offset, count)) {
    base::LogInfo("input method deletion refused: " + std::to_string(count) + " characters at " +
                  std::to_string(offset) + " from the caret are not all in the text");
    return false;
  }
  // A count of 0 deletes nothing: it succeeds without a text-change event.
  if (count > 0) AfterChange(true);
  return true;
}

void RichEdit::HandleEvent(const EventArgs& args) {
  // The handlers below can fire events that destroy the box, so the base handler runs only if the
  // box still exists.
  auto alive = GetWeakFlag();
  switch (args.type) {
    case EventType::kSetFocus:
      ShowCaret(true);
      UpdateInputMethod();
      break;
    case EventType::kKillFocus:
      if (Window* window = GetWindow(); window && window->GetNativeWindow()) {
        // On losing focus, the input method is switched off, the composition is dropped, any drag
        // ends and the caret is hidden.
        window->GetNativeWindow()->SetTextInputActive(false);
      }
      preedit_.clear();
      dragging_ = false;
      ShowCaret(false);
      AfterChange(false);
      break;
    case EventType::kKeyDown:
      if (IsEnabled() && !args.from_input_method) HandleKey(args);
      break;
    case EventType::kChar:
      // Characters the input method did not take (no input method, or a password box); what it
      // typed is in the text already.
      if (IsEnabled() && !args.from_input_method && args.character >= 0x20 && args.character != 0x7F && args.character <= 0x10FFFF &&
          !(args.modifiers & (kModControl | kModAlt))) {
        // The checks above drop control characters, DEL, values past the last Unicode code point,
        // and chords with Ctrl or Alt.
        InsertFromUser(Utf8(args.character), TextEditModel::Source::kTyping);
      }
      break;
    case EventType::kButtonDown:
    case EventType::kDoubleClick:
    case EventType::kMouseMove:
    case EventType::kButtonUp:
      if (IsEnabled()) HandleMouse(args);
      break;
    case EventType::kRButtonDown:
      // The window raises the menu event itself for a box whose skin asks for it.
      if (IsEnabled() && !IsContextMenuUsed()) {
        SetFocus();
        // The menu is anchored to a one-pixel rectangle at the mouse.
        ShowContextMenu(Rect{args.mouse.x, args.mouse.y, args.mouse.x + 1, args.mouse.y + 1});
      }
      break;
    default:
      break;
  }
  if (!alive.expired()) Box::HandleEvent(args);
}

bool RichEdit::ScrollByWheel(int wheel_delta) {
  Size before = scroll_;
  int lines = WheelSteps(wheel_delta) * kWheelLines;
  // A positive step count scrolls toward the top. For example, one step with 20-pixel lines moves
  // the view 3 × 20 = 60 pixels.
  SetScroll(Size{scroll_.cx, scroll_.cy - lines * SyncLayout().LineHeight()});
  // The result says whether the view actually moved; at either end it stays put and the result is
  // false.
  return scroll_ != before;
}

void RichEdit::HandleMouse(const EventArgs& args) {
  if (args.type == EventType::kButtonUp) {
    dragging_ = false;
    return;
  }
  if (args.type == EventType::kMouseMove) {
    if (!dragging_) return;
    // Dragging moves the caret with the selection anchor kept, which extends the selection.
    model_.SetCaret(IndexAt(args.mouse), true);
    AfterChange(false);
    return;
  }
  if (args.button != 1) return;
  goal_x_ = -1;
  if (args.type == EventType::kDoubleClick) {
    model_.SelectWordAt(IndexAt(args.mouse));
    // The time and place of the double click are kept, so a third click close enough in both
    // selects the whole line.
    double_click_time_ = args.timestamp;
    double_click_point_ = args.mouse;
    dragging_ = false;
    AfterChange(false);
    return;
  }
  native::MultiClickLimits limits = native::DesktopMultiClickLimits();
  bool triple = double_click_point_ && args.timestamp - double_click_time_ <= static_cast<std::uint32_t>(limits.time_ms) &&
                std::abs(args.mouse.x - double_click_point_->x) <= limits.distance &&
                std::abs(args.mouse.y - double_click_point_->y) <= limits.distance;
  // The record is cleared after any click, so a fourth click starts over with a single click.
  double_click_point_.reset();
  if (triple) {
    model_.SelectLineAt(IndexAt(args.mouse));
  } else {
    model_.SetCaret(IndexAt(args.mouse), (args.modifiers & kModShift) != 0);
    // Shift extends the selection; without Shift the click places the caret, and the drag starts
    // here.
    dragging_ = true;
  }
  AfterChange(false);
}

void RichEdit::MoveVertically(int lines, bool extend) {
  ParagraphLayout& layout = SyncLayout();
  Rect caret = layout.CaretRect(ToDisplay(model_.caret()));
  if (goal_x_ < 0) goal_x_ = caret.left;
  // With a line height of 20 and the caret from 40 to 60: one line up aims at y 39, just above the
  // line, and one line down at y 60. Three lines down aim at 60 + 40 = 100, and three up at 39 -
  // 40 = -1, which goes to the start.
  int y = lines < 0 ? caret.top - 1 + (lines + 1) * caret.Height() : caret.bottom + (lines - 1) * caret.Height();
  size_t target;
  // A target above the text goes to its start, and one below goes to its end.
  if (y < 0) {
    target = 0;
  } else if (y >= layout.GetSize().cy) {
    target = model_.text().size();
  } else {
    target = FromDisplay(layout.IndexAt(Point{goal_x_, y}));
  }
  // goal_x_ is kept across the move, so a run of Up and Down keys returns to the first column even
  // after passing through shorter lines.
  int goal = goal_x_;
  model_.SetCaret(target, extend);
  AfterChange(false);
  goal_x_ = goal;
}

void RichEdit::HandleKey(const EventArgs& args) {
  EditAction action = EditActionForKey(args.key, args.modifiers, EditBoxKind{IsReadOnly(), password_});
  bool select = action.select;
  auto moved = [&] {
    goal_x_ = -1;
    AfterChange(false);
  };
  auto line_of_caret = [&] { return SyncLayout().VisualLineAt(ToDisplay(model_.caret())); };
  // A page is the number of lines that fit, minus one, and at least 1. A 210-pixel area with
  // 20-pixel lines gives 10 - 1 = 9.
  auto page_lines = [&] { return std::max(1, TextArea().Height() / std::max(1, SyncLayout().LineHeight()) - 1); };
  auto changed_if = [&](bool changed) {
    if (changed) AfterChange(true);
  };
  switch (action.command) {
    case EditCommand::kNone:
      break;
    case EditCommand::kCharLeft:
    case EditCommand::kWordLeft:
      model_.MoveLeft(select, action.command == EditCommand::kWordLeft);
      moved();
      break;
    case EditCommand::kCharRight:
    case EditCommand::kWordRight:
      model_.MoveRight(select, action.command == EditCommand::kWordRight);
      moved();
      break;
    case EditCommand::kLineUp:
      if (multi_line_) MoveVertically(-1, select);
      break;
    case EditCommand::kLineDown:
      if (multi_line_) MoveVertically(1, select);
      break;
    case EditCommand::kPageUp:
      if (multi_line_) MoveVertically(-page_lines(), select);
      break;
    case EditCommand::kPageDown:
      if (multi_line_) MoveVertically(page_lines(), select);
      break;
    case EditCommand::kLineStart:
      // Home and End go to the ends of the wrapped line the caret is on, found in display
      // positions and mapped back to the model.
      model_.SetCaret(FromDisplay(line_of_caret().first), select);
      moved();
      break;
    case EditCommand::kLineEnd:
      model_.SetCaret(FromDisplay(line_of_caret().second), select);
      moved();
      break;
    case EditCommand::kDocumentStart:
      model_.SetCaret(0, select);
      moved();
      break;
    case EditCommand::kDocumentEnd:
      model_.SetCaret(model_.text().size(), select);
      moved();
      break;
    case EditCommand::kSelectAll:
      model_.SelectAll();
      moved();
      break;
    case EditCommand::kDeleteBackward:
    case EditCommand::kDeleteWordBackward:
      changed_if(model_.DeleteBackward(action.command == EditCommand::kDeleteWordBackward));
      break;
    case EditCommand::kDeleteForward:
    case EditCommand::kDeleteWordForward:
      changed_if(model_.DeleteForward(action.command == EditCommand::kDeleteWordForward));
      break;
    case EditCommand::kUndo:
      changed_if(model_.Undo());
      break;
    case EditCommand::kRedo:
      changed_if(model_.Redo());
      break;
    case EditCommand::kCopy:
      Copy();
      break;
    case EditCommand::kCut:
      Cut();
      break;
    case EditCommand::kPaste:
      Paste();
      break;
    case EditCommand::kReturn: {
      // A box that wants the return message reports the key (with Ctrl when it asks for it) instead
      // of taking it as a line break.
      bool ctrl = args.modifiers & kModControl;
      // When return_msg_want_ctrl_ is set, Ctrl+Return raises the return event and a plain Return
      // still inserts a line break in a multi-line box. When it is not set, plain Return raises
      // the event and Ctrl+Return does nothing.
      if (want_return_msg_ && ctrl == return_msg_want_ctrl_) {
        FireEvent(EventType::kReturn);
      } else if (multi_line_ && !ctrl) {
        InsertFromUser("\n", TextEditModel::Source::kTyping);
      }
      break;
    }
    case EditCommand::kTab:
    case EditCommand::kBackTab: {
      bool backward = action.command == EditCommand::kBackTab;
      if (want_tab_ && !IsReadOnly() && !backward) {
        InsertFromUser("\t", TextEditModel::Source::kTyping);
        break;
      }
      // Not taken as text: the box reports the key and the focus moves on as from any control.
      auto alive = GetWeakFlag();
      Window* window = GetWindow();
      // When want_tab_ is set, the key reached here only because it could not be inserted, so no
      // event fires. Otherwise, a false result from the tab event keeps the focus here.
      if (!want_tab_ && !FireEvent(EventType::kTab)) break;
      // The event's handlers may have destroyed the box or moved the focus, so focus moves on only
      // if neither happened.
      if (!alive.expired() && window && window->GetFocus() == this) window->MoveFocus(!backward);
      break;
    }
    case EditCommand::kContextMenu:
      if (IsContextMenuUsed()) {
        FireEvent(EventType::kMenu, args);
      } else {
        ShowContextMenu(GetCaretRect());
      }
      break;
  }
}

void RichEdit::Copy() {
  // What a password box holds never leaves it.
  if (password_ || !model_.HasSelection()) return;
  native::SetClipboardText(model_.SelectedText());
}

void RichEdit::Cut() {
  if (password_ || IsReadOnly() || !model_.HasSelection()) return;
  native::SetClipboardText(model_.SelectedText());
  // The text is copied to the clipboard before the selection is deleted.
  if (model_.DeleteSelection()) AfterChange(true);
}

void RichEdit::ShowContextMenu(const Rect& anchor) {
  // Paste is offered only when the clipboard holds text, which the clipboard's owner answers later.
  native::RequestClipboardHasText(ToWeakCallback([this, anchor](bool clipboard_has_text) {
    Window* window = GetWindow();
    native::NativeWindow* native = window ? window->GetNativeWindow() : nullptr;
    if (!native) return;
    bool editable = !IsReadOnly();
    bool selection = model_.HasSelection();
    auto [begin, end] = model_.Selection();
    enum Command { kUndo, kCut, kCopy, kPaste, kDelete, kSelectAll };
    std::vector<native::MenuItem> items;
    // An index chosen in the menu maps back through this list. Separators hold no command, so
    // choosing one does nothing.
    std::vector<std::optional<Command>> commands;  // by item; none for a separator
    auto add = [&](const char* label, Command command, bool enabled) {
      items.push_back({label, enabled});
      commands.push_back(command);
    };
    auto separate = [&] {
      items.emplace_back();
      commands.emplace_back();
    };
    add("_Undo", kUndo, editable && model_.CanUndo());
    separate();
    add("Cu_t", kCut, editable && selection && !password_);
    add("_Copy", kCopy, selection && !password_);
    add("_Paste", kPaste, editable && clipboard_has_text);
    add("_Delete", kDelete, editable && selection);
    separate();
    // Select All is enabled only when some of the text is not yet selected.
    add("Select _All", kSelectAll, !model_.text().empty() && (begin != 0 || end != model_.text().size()));
    native::PopUpMenu(*native, anchor, items, ToWeakCallback([this, commands](size_t index) {
      if (index >= commands.size() || !commands[index]) return;
      switch (*commands[index]) {
        case kUndo:
          if (model_.Undo()) AfterChange(true);
          break;
        case kCut:
          Cut();
          break;
        case kCopy:
          Copy();
          break;
        case kPaste:
          Paste();
          break;
        case kDelete:
          if (model_.DeleteSelection()) AfterChange(true);
          break;
        case kSelectAll:
          model_.SelectAll();
          AfterChange(false);
          break;
      }
    }));
  }));
}

void RichEdit::Paste() {
  if (IsReadOnly()) return;
  // The clipboard text arrives later; pasted text is inserted as Source::kOther, not as typing.
  native::RequestClipboardText(ToWeakCallback([this](std::optional<std::string> text) {
    if (text) InsertFromUser(*text, TextEditModel::Source::kOther);
  }));
}

}  // namespace ui
