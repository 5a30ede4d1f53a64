#include "text_edit_model.h"

#include <pango/pango.h>

#include <algorithm>
#include <vector>

#include "base/string_convert.h"

namespace ui {
namespace {

// The steps kept for undo; older ones are forgotten.
constexpr size_t kUndoDepth = 100;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point before or after `pos` (a code point boundary of valid UTF-8).
size_t PreviousCodePoint(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

size_t NextCodePoint(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

bool IsRegionalIndicator(std::string_view text, size_t pos) {
  // U+1F1E6 to U+1F1FF: F0 9F 87 A6 to F0 9F 87 BF.
  return text.substr(pos, 3) == "\xF0\x9F\x87" && pos + 3 < text.size() &&
         static_cast<unsigned char>(text[pos + 3]) >= 0xA6;
}

// Pango's grapheme clusters (what a reader takes for one character) around a position: the caret
// stops only between them. Line breaks always end a cluster, so only the line holding the position
// is looked at, and of a long line only a stretch around it: a cluster never spans that far, but a
// run of flag letters pairs up from its start, so the stretch reaches back to where such a run begins.
class Clusters {
 public:
  Clusters(std::string_view text, size_t pos) {
    constexpr size_t kReach = 512;
    size_t line_start = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    size_t line_end = std::min(text.find('\n', pos), text.size());
    begin_ = pos - std::min(pos - line_start, kReach);
    while (begin_ > line_start && IsContinuation(static_cast<unsigned char>(text[begin_]))) --begin_;
    while (begin_ > line_start && IsRegionalIndicator(text, PreviousCodePoint(text, begin_))) {
      begin_ = PreviousCodePoint(text, begin_);
    }
    size_t end = std::min(line_end, pos + kReach);
    while (end < line_end && IsContinuation(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view stretch = text.substr(begin_, end - begin_);
    for (size_t i = 0; i < stretch.size(); i = NextCodePoint(stretch, i)) offsets_.push_back(begin_ + i);
    offsets_.push_back(end);
    attrs_.resize(offsets_.size());
    pango_get_log_attrs(stretch.data(), static_cast<int>(stretch.size()), -1, pango_language_get_default(),
                        attrs_.data(), static_cast<int>(attrs_.size()));
  }

  size_t begin() const { return begin_; }
  size_t end() const { return offsets_.back(); }
  // Whether the caret may stand at `pos` (a code point boundary inside the stretch).
  bool IsStop(size_t pos) const { return At(pos).is_cursor_position; }
  // Whether Backspace at `pos` takes only the last code point of the cluster before it (as in
  // scripts typed a mark at a time), not the whole cluster.
  bool BackspaceDeletesCodePoint(size_t pos) const { return At(pos).backspace_deletes_character; }

 private:
  const PangoLogAttr& At(size_t pos) const {
    auto found = std::lower_bound(offsets_.begin(), offsets_.end(), pos);
    return attrs_[static_cast<size_t>(found - offsets_.begin())];
  }

  size_t begin_ = 0;
  std::vector<size_t> offsets_;  // where each code point of the stretch starts, then its end
  std::vector<PangoLogAttr> attrs_;
};

// UTF-16 units of the valid UTF-8 `text`: one per character, two for those past U+FFFF.
size_t Units(std::string_view text) {
  size_t units = 0;
  for (unsigned char byte : text) {
    if (!IsContinuation(byte)) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

// The longest start of the valid UTF-8 `text` that takes at most `units` UTF-16 units.
size_t PrefixWithin(std::string_view text, size_t units) {
  size_t used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (IsContinuation(byte)) continue;
    size_t width = byte >= 0xF0 ? 2 : 1;
    if (used + width > units) return i;
    used += width;
  }
  return text.size();
}

enum class CharClass { kSpace, kLineBreak, kWord, kOther };

CharClass Classify(std::string_view text, size_t pos) {
  auto byte = static_cast<unsigned char>(text[pos]);
  if (byte == '\n') return CharClass::kLineBreak;
  if (byte == ' ' || byte == '\t' || byte == '\r') return CharClass::kSpace;
  if (byte >= 0x80) {
    // U+3000, the ideographic space, is a space; every other letter past ASCII is part of a word.
    return text.substr(pos, 3) == "\xE3\x80\x80" ? CharClass::kSpace : CharClass::kWord;
  }
  if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_') {
    return CharClass::kWord;
  }
  return CharClass::kOther;
}

// What may be inserted of `text`: "\r\n" and "\r" become "\n"; other control characters but tab go.
std::string CleanInsertion(std::string_view text, bool multi_line) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      c = '\n';
    }
    if (c == '\n' && !multi_line) break;
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) continue;
    clean += c;
  }
  return clean;
}

}  // namespace

std::pair<size_t, size_t> TextEditModel::Selection() const { return std::minmax(caret_, anchor_); }

std::string TextEditModel::SelectedText() const {
  auto [begin, end] = Selection();
  return text_.substr(begin, end - begin);
}

void TextEditModel::SetLimit(size_t units) { limit_ = units; }

bool TextEditModel::SetText(std::string_view text) {
  std::string valid = base::IsUtf8(text) ? std::string(text) : base::Utf16ToUtf8(base::Utf8ToUtf16Lossy(text));
  valid.resize(PrefixWithin(valid, limit_));
  undo_.clear();
  redo_.clear();
  typing_open_ = false;
  if (valid == text_) return false;
  text_ = std::move(valid);
  units_ = Units(text_);
  caret_ = anchor_ = text_.size();
  return true;
}

size_t TextEditModel::Snap(size_t pos) const {
  pos = std::min(pos, text_.size());
  while (pos > 0 && pos < text_.size() && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
  return pos;
}

size_t TextEditModel::SnapToCluster(size_t pos) const {
  pos = Snap(pos);
  if (pos == 0 || pos == text_.size()) return pos;
  Clusters clusters(text_, pos);
  while (pos > clusters.begin() && !clusters.IsStop(pos)) pos = PreviousCodePoint(text_, pos);
  return pos;
}

void TextEditModel::SetCaret(size_t pos, bool extend) {
  caret_ = SnapToCluster(pos);
  if (!extend) anchor_ = caret_;
  typing_open_ = false;
}

void TextEditModel::Select(size_t anchor, size_t caret) {
  anchor_ = SnapToCluster(anchor);
  caret_ = SnapToCluster(caret);
  typing_open_ = false;
}

void TextEditModel::SelectAll() { Select(0, text_.size()); }

void TextEditModel::SelectWordAt(size_t pos) {
  pos = Snap(pos);
  if (text_.empty()) return Select(0, 0);
  // Past the end, or at the end of a line, the character before is the one meant.
  if (pos == text_.size() || (text_[pos] == '\n' && pos > 0 && text_[pos - 1] != '\n')) pos = PreviousChar(pos);
  CharClass kind = Classify(text_, pos);
  if (kind == CharClass::kLineBreak || kind == CharClass::kOther) return Select(pos, NextChar(pos));
  size_t begin = pos;
  while (begin > 0 && Classify(text_, PreviousCodePoint(text_, begin)) == kind) begin = PreviousCodePoint(text_, begin);
  size_t end = NextCodePoint(text_, pos);
  while (end < text_.size() && Classify(text_, end) == kind) end = NextCodePoint(text_, end);
  Select(begin, ClusterEnd(end));
}

void TextEditModel::SelectLineAt(size_t pos) {
  pos = Snap(pos);
  Select(LineStart(pos), LineEnd(pos));
}

void TextEditModel::MoveLeft(bool extend, bool by_word) {
  if (HasSelection() && !extend && !by_word) return SetCaret(Selection().first, false);
  SetCaret(by_word ? PreviousWordStart(caret_) : PreviousChar(caret_), extend);
}

void TextEditModel::MoveRight(bool extend, bool by_word) {
  if (HasSelection() && !extend && !by_word) return SetCaret(Selection().second, false);
  SetCaret(by_word ? NextWordEnd(caret_) : NextChar(caret_), extend);
}

size_t TextEditModel::PreviousChar(size_t pos) const {
  pos = SnapToCluster(pos);
  if (pos == 0) return 0;
  Clusters clusters(text_, pos);
  do {
    pos = PreviousCodePoint(text_, pos);
  } while (pos > clusters.begin() && !clusters.IsStop(pos));
  return pos;
}

size_t TextEditModel::NextChar(size_t pos) const { return NextCluster(SnapToCluster(pos)); }

size_t TextEditModel::NextCluster(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  Clusters clusters(text_, pos);
  do {
    pos = NextCodePoint(text_, pos);
  } while (pos < clusters.end() && !clusters.IsStop(pos));
  return pos;
}

size_t TextEditModel::PreviousWordStart(size_t pos) const {
  pos = SnapToCluster(pos);
  auto before = [&](size_t at) { return PreviousCodePoint(text_, at); };
  while (pos > 0 && Classify(text_, before(pos)) == CharClass::kSpace) pos = before(pos);
  if (pos == 0) return 0;
  CharClass kind = Classify(text_, before(pos));
  if (kind == CharClass::kLineBreak) return before(pos);
  while (pos > 0 && Classify(text_, before(pos)) == kind) pos = before(pos);
  return SnapToCluster(pos);
}

size_t TextEditModel::NextWordEnd(size_t pos) const {
  pos = SnapToCluster(pos);
  while (pos < text_.size() && Classify(text_, pos) == CharClass::kSpace) pos = NextCodePoint(text_, pos);
  if (pos == text_.size()) return pos;
  CharClass kind = Classify(text_, pos);
  if (kind == CharClass::kLineBreak) return NextCodePoint(text_, pos);
  while (pos < text_.size() && Classify(text_, pos) == kind) pos = NextCodePoint(text_, pos);
  // A word ends after the marks of its last letter.
  return ClusterEnd(pos);
}

size_t TextEditModel::ClusterEnd(size_t pos) const {
  size_t start = SnapToCluster(pos);
  return start == pos ? pos : NextCluster(start);
}

size_t TextEditModel::LineStart(size_t pos) const {
  pos = Snap(pos);
  size_t found = pos == 0 ? std::string::npos : text_.rfind('\n', pos - 1);
  return found == std::string::npos ? 0 : found + 1;
}

size_t TextEditModel::LineEnd(size_t pos) const {
  size_t found = text_.find('\n', Snap(pos));
  return found == std::string::npos ? text_.size() : found;
}

bool TextEditModel::Insert(std::string_view text, Source source) {
  if (read_only_ || !base::IsUtf8(text)) return false;
  std::string clean = CleanInsertion(text, multi_line_);
  if (number_only_ && !std::all_of(clean.begin(), clean.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  auto [begin, end] = Selection();
  size_t room = limit_ - std::min(limit_, units_ - Units(std::string_view(text_).substr(begin, end - begin)));
  clean.resize(PrefixWithin(clean, room));
  if (clean.empty() && begin == end) return false;
  Replace(begin, end, std::move(clean), source);
  return true;
}

bool TextEditModel::DeleteSelection() {
  if (read_only_ || !HasSelection()) return false;
  auto [begin, end] = Selection();
  Replace(begin, end, {}, Source::kOther);
  return true;
}

bool TextEditModel::DeleteBackward(bool by_word) {
  if (read_only_) return false;
  if (HasSelection()) return DeleteSelection();
  size_t begin = by_word ? PreviousWordStart(caret_) : PreviousChar(caret_);
  if (begin == caret_) return false;
  // Where the script is typed a mark at a time, Backspace takes back the last mark only.
  if (!by_word && Clusters(text_, caret_).BackspaceDeletesCodePoint(caret_)) begin = PreviousCodePoint(text_, caret_);
  Replace(begin, caret_, {}, Source::kOther);
  return true;
}

bool TextEditModel::DeleteForward(bool by_word) {
  if (read_only_) return false;
  if (HasSelection()) return DeleteSelection();
  size_t end = by_word ? NextWordEnd(caret_) : NextChar(caret_);
  if (end == caret_) return false;
  Replace(caret_, end, {}, Source::kOther);
  return true;
}

std::pair<size_t, size_t> TextEditModel::AroundCaret(size_t reach) const {
  size_t begin = std::max(LineStart(caret_), caret_ - std::min(caret_, reach));
  while (begin < caret_ && IsContinuation(static_cast<unsigned char>(text_[begin]))) ++begin;
  size_t end = Snap(std::min(LineEnd(caret_), caret_ + reach));
  return {begin, end};
}

bool TextEditModel::DeleteAroundCaret(long offset, long count) {
  if (read_only_ || count < 0) return false;
  size_t begin = caret_;
  for (long i = 0; i < offset; ++i) {
    if (begin == text_.size()) return false;
    begin = NextCodePoint(text_, begin);
  }
  for (long i = 0; i > offset; --i) {
    if (begin == 0) return false;
    begin = PreviousCodePoint(text_, begin);
  }
  size_t end = begin;
  for (long i = 0; i < count; ++i) {
    if (end == text_.size()) return false;
    end = NextCodePoint(text_, end);
  }
  if (begin == end) return true;
  size_t caret = caret_ <= begin ? caret_ : caret_ >= end ? caret_ - (end - begin) : begin;
  Replace(begin, end, {}, Source::kOther);
  caret_ = anchor_ = caret;
  return true;
}

void TextEditModel::Replace(size_t begin, size_t end, std::string inserted, Source source) {
  redo_.clear();
  bool typed = source == Source::kTyping && begin == end && inserted != "\n";
  Edit* last = undo_.empty() ? nullptr : &undo_.back();
  if (typed && typing_open_ && last && last->source == Source::kTyping &&
      last->pos + last->inserted.size() == begin) {
    last->inserted += inserted;
  } else {
    if (undo_.size() == kUndoDepth) undo_.erase(undo_.begin());
    undo_.push_back(Edit{begin, text_.substr(begin, end - begin), inserted, caret_, anchor_, source});
  }
  Apply(begin, end - begin, inserted);
  caret_ = anchor_ = begin + inserted.size();
  // Set after the caret moved: typing goes on in the same step until something else happens.
  typing_open_ = typed;
}

void TextEditModel::Apply(size_t pos, size_t remove_length, std::string_view insert) {
  units_ -= Units(std::string_view(text_).substr(pos, remove_length));
  units_ += Units(insert);
  text_.replace(pos, remove_length, insert);
}

bool TextEditModel::Undo() {
  if (undo_.empty() || read_only_) return false;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  Apply(edit.pos, edit.inserted.size(), edit.removed);
  caret_ = edit.caret_before;
  anchor_ = edit.anchor_before;
  typing_open_ = false;
  redo_.push_back(std::move(edit));
  return true;
}

bool TextEditModel::Redo() {
  if (redo_.empty() || read_only_) return false;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  Apply(edit.pos, edit.removed.size(), edit.inserted);
  caret_ = anchor_ = edit.pos + edit.inserted.size();
  typing_open_ = false;
  undo_.push_back(std::move(edit));
  return true;
}

std::string TextEditModel::MaskedText() const {
  size_t chars = 0;
  for (unsigned char byte : text_) chars += IsContinuation(byte) ? 0 : 1;
  return std::string(chars, '*');
}

size_t TextEditModel::ToMasked(size_t pos) const {
  pos = Snap(pos);
  size_t chars = 0;
  for (size_t i = 0; i < pos; ++i) chars += IsContinuation(static_cast<unsigned char>(text_[i])) ? 0 : 1;
  return chars;
}

size_t TextEditModel::FromMasked(size_t masked_pos) const {
  size_t pos = 0;
  for (size_t i = 0; i < masked_pos && pos < text_.size(); ++i) pos = NextCodePoint(text_, pos);
  return pos;
}

}  // namespace ui
