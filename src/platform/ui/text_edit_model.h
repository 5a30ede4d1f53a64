#pragma once

// The editing half of a text box, without any drawing: the text, the caret and the selection as
// byte offsets into UTF-8 (always between grapheme clusters, the characters a reader sees: "e" with
// a combining accent, a flag, an emoji joined of several), the edits a player makes, and their
// undo history. The box on screen maps points and lines to offsets and hands them in here.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class TextEditModel {
 public:
  // How much text a box holds, in UTF-16 units, as the platform's edit boxes count it.
  static constexpr size_t kDefaultLimit = 32767;

  // Where an edit came from: typed characters group into one undo step, the rest stand alone.
  enum class Source { kTyping, kOther };

  const std::string& text() const { return text_; }
  // The text's length in UTF-16 units.
  size_t length_in_units() const { return units_; }
  size_t caret() const { return caret_; }
  size_t anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  // The selection as [begin, end).
  std::pair<size_t, size_t> Selection() const;
  std::string SelectedText() const;

  // Settings of the box. Read-only and number-only refuse edits, not SetText.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool IsReadOnly() const { return read_only_; }
  void SetNumberOnly(bool number_only) { number_only_ = number_only; }
  bool IsNumberOnly() const { return number_only_; }
  // A single-line box keeps only the first line of what is inserted.
  void SetMultiLine(bool multi_line) { multi_line_ = multi_line; }
  void SetLimit(size_t units);
  size_t limit() const { return limit_; }

  // Replaces the whole text from the program (cut to the limit, history cleared, caret at the end).
  // False when the text was refused (not UTF-8) or is unchanged.
  bool SetText(std::string_view text);

  // --- caret and selection -------------------------------------------------------------------------
  // Moves the caret to `pos` (brought back to the start of its character inside the text); with
  // `extend` the anchor stays, so the selection grows or shrinks.
  void SetCaret(size_t pos, bool extend);
  void Select(size_t anchor, size_t caret);
  void SelectAll();
  // The word (or the run of spaces, or the single other character) at `pos`.
  void SelectWordAt(size_t pos);
  // The line (between line breaks, the break not included) at `pos`.
  void SelectLineAt(size_t pos);
  // One character left or right; without `extend` a selection collapses to its edge instead.
  void MoveLeft(bool extend, bool by_word);
  void MoveRight(bool extend, bool by_word);

  // Offsets one character (grapheme cluster) or word away; 0 and text().size() at the ends.
  size_t PreviousChar(size_t pos) const;
  size_t NextChar(size_t pos) const;
  size_t PreviousWordStart(size_t pos) const;
  size_t NextWordEnd(size_t pos) const;
  size_t LineStart(size_t pos) const;
  size_t LineEnd(size_t pos) const;

  // --- edits by the player -------------------------------------------------------------------------
  // Replaces the selection with `text`. The text is cleaned first: line breaks become "\n" (only the
  // first line is kept in a single-line box), other control characters but tab are dropped, and
  // what would pass the limit is cut off. Refused (false) when read-only, when `text` is not UTF-8,
  // or in a number-only box when it holds anything but digits. True when the text changed.
  bool Insert(std::string_view text, Source source = Source::kOther);
  // Deletes the selection, else the character (or word) before or after the caret. Backspace takes
  // only the last code point of a character where Pango says so (marks of Indic scripts, Hangul jamo).
  bool DeleteBackward(bool by_word);
  bool DeleteForward(bool by_word);
  bool DeleteSelection();
  // The input method's view of the text: the caret's line, cut to at most `reach` bytes either side
  // of the caret on code point boundaries, as [begin, end).
  std::pair<size_t, size_t> AroundCaret(size_t reach) const;
  // Deletes `count` code points starting `offset` code points from the caret (negative: before it),
  // as an input method asks; the caret keeps its place in the text around. Refused (false, nothing
  // changes) when read-only or when the range reaches outside the text.
  bool DeleteAroundCaret(long offset, long count);
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Ends the running undo step of typing, so the next character starts a new one.
  void BreakTypingGroup() { typing_open_ = false; }

  // --- display -------------------------------------------------------------------------------------
  // One "*" per code point: what a password box shows. Offsets of the masked text map both ways.
  std::string MaskedText() const;
  size_t ToMasked(size_t pos) const;
  size_t FromMasked(size_t masked_pos) const;

 private:
  struct Edit {
    size_t pos;            // where `removed` was and `inserted` now is
    std::string removed;
    std::string inserted;
    size_t caret_before;
    size_t anchor_before;
    Source source;
  };
  // Replaces [begin, end) with `inserted` and records it; the caret ends after the insertion.
  void Replace(size_t begin, size_t end, std::string inserted, Source source);
  void Apply(size_t pos, size_t remove_length, std::string_view insert);
  // `pos` brought back onto a code point boundary, or onto the start of its cluster.
  size_t Snap(size_t pos) const;
  size_t SnapToCluster(size_t pos) const;
  // The end of the cluster that starts at `pos`.
  size_t NextCluster(size_t pos) const;
  // `pos` when it is between clusters, else the end of the cluster it lies in.
  size_t ClusterEnd(size_t pos) const;

  std::string text_;
  size_t units_ = 0;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t limit_ = kDefaultLimit;
  bool read_only_ = false;
  bool number_only_ = false;
  bool multi_line_ = true;
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;
  bool typing_open_ = false;
};

}  // namespace ui
