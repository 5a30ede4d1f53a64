#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "box.h"
#include "paragraph_layout.h"
#include "scroll_bar_pair.h"
#include "text_edit_model.h"
#include "text_input_client.h"
#include "timer.h"

namespace ui {

class ScrollBar;

// A text box: typing (through the desktop's input method, so Chinese input works), a blinking
// caret, selection by mouse and keyboard, the clipboard, undo, password and number-only boxes,
// several lines with scroll bars, and a prompt while empty. It holds at most 32,767 UTF-16 units.
class RichEdit : public Box, public TextInputClient {
 public:
  RichEdit();
  ~RichEdit() override;

  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  const std::string& GetText() const { return model_.text(); }
  // The text's length in UTF-16 units, what the limit counts.
  size_t GetTextLength() const { return model_.length_in_units(); }
  // The program's text (cut to the limit); the undo history starts anew.
  void SetText(std::string_view text);
  void SetFont(std::string_view font_id);
  bool IsMultiLine() const { return multi_line_; }
  void SetMultiLine(bool multi_line);
  bool IsReadOnly() const { return model_.IsReadOnly(); }
  void SetReadOnly(bool read_only);
  bool IsPassword() const { return password_; }
  void SetPassword(bool password);
  bool IsNumberOnly() const { return model_.IsNumberOnly(); }
  void SetPromptText(std::string_view text);
  // `prompttext`, else the language text of `prompttextid`.
  std::string GetPromptText() const;

  native::AccessibleRole GetAccessibleRole() const override;
  // The tooltip, else the prompt: what the box asks for, never what it holds.
  std::string GetAccessibleName() const override;
  native::AccessibleStates GetAccessibleStates() const override;
  // Nothing for a password box.
  std::optional<std::string> GetAccessibleText() const override;
  void SetTextColor(std::string_view colour);

  // Caret and selection as byte offsets into the text.
  size_t GetCaret() const { return model_.caret(); }
  std::pair<size_t, size_t> GetSelection() const { return model_.Selection(); }
  void SetSelection(size_t anchor, size_t caret);
  std::string GetSelectedText() const { return model_.SelectedText(); }
  // The text scrolled out of view at the left and top.
  Size GetScrollPos() const { return scroll_; }
  Size GetScrollRange();
  ScrollBar* GetVerticalScrollBar() const { return bars_.vertical(); }
  ScrollBar* GetHorizontalScrollBar() const { return bars_.horizontal(); }
  // The caret's rectangle in window client coordinates (also while it blinks off).
  Rect GetCaretRect();
  bool IsCaretShown() const { return caret_shown_; }
  // The composition of the input method shown at the caret, empty when none.
  const std::string& GetPreedit() const { return preedit_; }

  // The height the text takes at the control's width (or `width` when given), padding included.
  int GetFitHeight(int width = -1);
  // Sets the fixed height to the text's height at the current width.
  void FitHeightToText();

  bool KeepsCaptionPress() const override { return true; }
  bool HandlesTabKey() const override { return true; }
  void HandleEvent(const EventArgs& args) override;
  void OnTextInput(const native::TextInputEvent& event) override;
  std::optional<native::SurroundingText> GetSurroundingText() override;
  bool DeleteSurrounding(int offset, int count) override;
  void SetWindow(Window* window, Box* parent) override;
  void SetPos(const Rect& rect) override;
  Control* FindControlAt(Point point) override;
  bool ScrollByWheel(int wheel_delta) override;

 protected:
  Size EstimateContent(Size available) override;
  void PaintStateImages(cairo_t* cr) override;
  void PaintText(cairo_t* cr) override;
  void PaintChildren(cairo_t* cr, const Rect& dirty) override;

 private:
  static const AttributeTable<RichEdit> kAttributes;

  // --- what is shown --------------------------------------------------------------------------------
  // The text as shown: masked for a password, with the input method's composition at the caret.
  std::string DisplayText() const;
  size_t ToDisplay(size_t pos) const;
  size_t FromDisplay(size_t display_pos) const;
  // The layout brought up to date with the text, font, style and width.
  ParagraphLayout& SyncLayout();
  // The box the text is shown in: inside the padding, less the scroll bars.
  Rect TextArea() const;
  // The text's size laid out at `width` (padding included in the width), nothing when empty.
  Size MeasureText(int width);
  // Where the text's top-left corner is drawn (window client coordinates).
  Point TextOrigin();
  bool WrapsLines() const;
  bool FollowsCaretAcross() const;
  bool FollowsCaretDown() const;

  // --- input ----------------------------------------------------------------------------------------
  void HandleKey(const EventArgs& args);
  void HandleMouse(const EventArgs& args);
  // The text offset under a point of the window.
  size_t IndexAt(Point point);
  // Inserts what the player typed or pasted; false when refused or nothing changed.
  bool InsertFromUser(std::string_view text, TextEditModel::Source source);
  void MoveVertically(int lines, bool extend);
  void Copy();
  void Cut();
  void Paste();
  // The editing commands in a menu below `anchor` (window client coordinates), each enabled only
  // where it can act. A box whose skin asks for the menu event raises that instead.
  void ShowContextMenu(const Rect& anchor);
  // After any change of the text or the caret: layout, scrolling, caret, repaint, events.
  void AfterChange(bool text_changed);
  void ScrollToCaret();
  void SetScroll(Size scroll);
  void PlaceScrollBars();
  void EnableScrollBar(bool vertical, bool enable);

  // --- caret ----------------------------------------------------------------------------------------
  void ShowCaret(bool show);
  void UpdateInputMethod();
  bool TakesTextInput() const;

  TextEditModel model_;
  ParagraphLayout layout_;
  std::string font_id_;
  unsigned align_ = 0;
  bool multi_line_ = true;
  bool password_ = false;
  bool want_tab_ = true;
  bool want_return_msg_ = false;
  bool return_msg_want_ctrl_ = false;
  bool rich_ = true;
  bool auto_vscroll_ = false;
  bool auto_hscroll_ = false;
  std::string normal_text_color_;
  std::string disabled_text_color_;
  std::string caret_color_;
  std::string prompt_color_;
  std::string prompt_text_;
  std::string prompt_text_id_;
  std::unique_ptr<Image> focused_image_;

  std::string preedit_;
  size_t preedit_cursor_ = 0;
  Size scroll_;
  bool caret_shown_ = false;
  Timer caret_timer_;
  bool dragging_ = false;
  // Where and when the last double click was: a press soon after, near it, is a triple click.
  std::uint32_t double_click_time_ = 0;
  std::optional<Point> double_click_point_;
  // The x the caret keeps while it moves up and down, -1 when it is not moving so.
  int goal_x_ = -1;
  ScrollBarPair bars_;
};

}  // namespace ui
