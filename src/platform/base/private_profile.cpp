#include "private_profile.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <cstdint>
#include <vector>

#include "regular_file.h"
#include "string_convert.h"

namespace base {
namespace {

enum class Encoding { kBytes, kUtf8WithMark, kUtf16LE, kUtf16BE };

// Hands out the file's code units (bytes, or UTF-16 units) one at a time from a fixed buffer.
class UnitReader {
 public:
  explicit UnitReader(int fd) : fd_(fd) {}

  Encoding DetectEncoding() {
    uint32_t b0 = PeekByte(0), b1 = PeekByte(1), b2 = PeekByte(2);
    if (b0 == 0xFF && b1 == 0xFE) return Skip(2), encoding_ = Encoding::kUtf16LE;
    if (b0 == 0xFE && b1 == 0xFF) return Skip(2), encoding_ = Encoding::kUtf16BE;
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return Skip(3), encoding_ = Encoding::kUtf8WithMark;
    return encoding_ = Encoding::kBytes;
  }

  // Next unit, or -1 at the end (an odd last byte of a UTF-16 file is dropped).
  int32_t Next() {
    if (encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE) {
      int32_t first = NextByte(), second = NextByte();
      if (first < 0 || second < 0) return -1;
      return encoding_ == Encoding::kUtf16LE ? (second << 8) | first : (first << 8) | second;
    }
    return NextByte();
  }

  // Consumes the rest of the line with its line end, and returns that line end (-1 at the end of the
  // file). Most of a large file is lines that cannot match, so this is the hot path: whole buffers are
  // searched at once.
  int32_t SkipLine() {
    if (encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE) {
      for (int32_t unit = Next();; unit = Next()) {
        if (unit < 0 || unit == '\n' || unit == '\r') return unit;
      }
    }
    while (pos_ < end_ || Fill()) {
      const uint8_t* begin = buffer_.data() + pos_;
      size_t length = end_ - pos_;
      const void* lf = std::memchr(begin, '\n', length);
      size_t until = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - begin) : length;
      const void* cr = std::memchr(begin, '\r', until);
      if (cr) until = static_cast<size_t>(static_cast<const uint8_t*>(cr) - begin);
      pos_ += until;
      if (pos_ < end_) return buffer_[pos_++];
    }
    return -1;
  }

 private:

  bool Fill() {
    if (eof_) return false;
    size_t kept = end_ - pos_;
    std::copy(buffer_.begin() + pos_, buffer_.begin() + end_, buffer_.begin());
    pos_ = 0;
    end_ = kept;
    while (end_ < buffer_.size()) {
      ssize_t got = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
      if (got <= 0) {
        eof_ = true;
        break;
      }
      end_ += static_cast<size_t>(got);
      if (kept + static_cast<size_t>(got) >= 4) break;
    }
    return end_ > pos_;
  }
  uint32_t PeekByte(size_t offset) {
    while (pos_ + offset >= end_) {
      if (!Fill()) return 0x100;  // no byte there
    }
    return buffer_[pos_ + offset];
  }
  void Skip(size_t count) { pos_ += count; }
  int32_t NextByte() {
    if (pos_ >= end_ && !Fill()) return -1;
    return buffer_[pos_++];
  }

  int fd_;
  std::array<uint8_t, 64 * 1024> buffer_{};
  size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  Encoding encoding_ = Encoding::kBytes;
};

bool IsBlank(int32_t unit) { return unit == ' ' || unit == '\t'; }
bool IsLineEnd(int32_t unit) { return unit == '\n' || unit == '\r'; }
int32_t FoldCase(int32_t unit) { return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit; }

// Matches a name on a line ("[name]" or "name=") against the wanted one unit by unit, so a line that
// cannot match is known at its first differing character and skipped whole.
class NameMatcher {
 public:
  explicit NameMatcher(std::string_view wanted) : wanted_(wanted) {}
  void Reset() { matched_ = 0, trailing_blanks_ = false, failed_ = false; }

  // False once the name can no longer match.
  bool Add(int32_t unit) {
    if (failed_) return false;
    if (IsBlank(unit)) {
      if (matched_ > 0) trailing_blanks_ = true;  // blanks before the name are dropped too
    } else if (trailing_blanks_ || matched_ == wanted_.size() ||
               FoldCase(unit) != FoldCase(static_cast<unsigned char>(wanted_[matched_]))) {
      failed_ = true;
    } else {
      ++matched_;
    }
    return !failed_;
  }

  bool Matches() const { return !failed_ && matched_ == wanted_.size(); }

 private:
  std::string_view wanted_;
  size_t matched_ = 0;
  bool trailing_blanks_ = false;
  bool failed_ = false;
};

// The first units of a value (enough for any result) and the last non-blank unit, which decides
// whether a closing quote ends it.
struct CapturedValue {
  static constexpr size_t kHeadUnits = 8192;
  std::vector<int32_t> head;
  bool truncated = false;
  int32_t last_non_blank = -1;
  size_t length_to_last_non_blank = 0;
  size_t length = 0;

  void Add(int32_t unit) {
    ++length;
    if (!IsBlank(unit)) last_non_blank = unit, length_to_last_non_blank = length;
    if (head.size() < kHeadUnits) {
      head.push_back(unit);
    } else {
      truncated = true;
    }
  }

  // The units of the value with trailing blanks and one pair of surrounding quotes removed.
  std::vector<int32_t> Trimmed() const {
    std::vector<int32_t> units(head.begin(), head.begin() + std::min(head.size(), length_to_last_non_blank));
    bool cut_tail = length_to_last_non_blank <= head.size();
    if (length_to_last_non_blank >= 2 && !units.empty() && (units.front() == '"' || units.front() == '\'') &&
        last_non_blank == units.front()) {
      units.erase(units.begin());
      if (cut_tail && !units.empty()) units.pop_back();
    }
    return units;
  }
};

std::u16string DecodeValue(const std::vector<int32_t>& units, Encoding encoding, bool truncated) {
  if (encoding == Encoding::kUtf16LE || encoding == Encoding::kUtf16BE) {
    std::u16string text;
    for (int32_t unit : units) text.push_back(static_cast<char16_t>(unit));
    return text;
  }
  std::string bytes;
  for (int32_t unit : units) bytes.push_back(static_cast<char>(unit));
  // A head cut inside a multi-byte character loses that character, not the whole value.
  for (size_t drop = 0; drop <= (truncated ? 3u : 0u) && drop <= bytes.size(); ++drop) {
    if (auto text = Utf8ToUtf16(std::string_view(bytes).substr(0, bytes.size() - drop))) return *text;
  }
  if (encoding == Encoding::kUtf8WithMark || SystemCodePage() == "UTF-8") return {};
  return SystemCodePageToUtf16(bytes);
}

}  // namespace

std::string ReadPrivateProfileString(const std::string& path, std::string_view section, std::string_view key,
                                     size_t max_units) {
  ScopedFd fd = OpenRegularFile(path);
  if (!fd.valid()) return {};

  UnitReader reader(fd.get());
  Encoding encoding = reader.DetectEncoding();
  NameMatcher section_matcher(section), key_matcher(key);
  enum class State { kLineStart, kSection, kSectionDone, kKey, kValue, kSkipLine };
  State state = State::kLineStart;
  bool in_section = false, section_seen = false, found = false;
  CapturedValue value;

  for (int32_t unit = reader.Next();; unit = reader.Next()) {
    bool end_of_line = unit < 0 || IsLineEnd(unit);
    switch (state) {
      case State::kLineStart:
        if (end_of_line || IsBlank(unit)) break;
        if (unit == '[') {
          // Only the first matching section counts: once it is left, nothing later can match.
          if (in_section) {
            section_seen = true;
            in_section = false;
          }
          section_matcher.Reset();
          state = State::kSection;
        } else if (in_section) {
          key_matcher.Reset();
          state = key_matcher.Add(unit) ? State::kKey : State::kSkipLine;
        } else {
          state = State::kSkipLine;
        }
        break;
      case State::kSection:
        if (end_of_line || unit == ']') {
          in_section = !section_seen && section_matcher.Matches();
          state = State::kSectionDone;
        } else {
          section_matcher.Add(unit);
        }
        break;
      case State::kKey:
        if (unit == '=') {
          if (key_matcher.Matches()) {
            state = State::kValue;
            found = true;
          } else {
            state = State::kSkipLine;
          }
        } else if (!end_of_line && !key_matcher.Add(unit)) {
          state = State::kSkipLine;
        }
        break;
      case State::kValue:
        if (!end_of_line && (value.length > 0 || !IsBlank(unit))) value.Add(unit);
        break;
      case State::kSectionDone:
      case State::kSkipLine:
        break;
    }
    if ((state == State::kSkipLine || state == State::kSectionDone) && !end_of_line) {
      unit = reader.SkipLine();
      end_of_line = true;
    }
    if (end_of_line) {
      if (found || unit < 0) break;
      state = State::kLineStart;
    }
  }
  if (!found) return {};

  std::vector<int32_t> units = value.Trimmed();
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == 0) {
      units.resize(i);
      break;
    }
  }
  std::u16string text = DecodeValue(units, encoding, value.truncated);
  return Utf16ToUtf8(TruncateUtf16(text, max_units));
}

}  // namespace base
