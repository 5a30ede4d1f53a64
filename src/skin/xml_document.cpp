#include "skin/xml_document.h"

#include <array>
#include <bit>
#include <cstring>

#include "base/regular_file.h"
#include "base/string_convert.h"

namespace skin {

// ---- XmlElement ----

std::string_view XmlElement::name() const {
  const auto& node = doc_->elements_[index_];
  return {doc_->buffer_.get() + node.offset + 1, node.name_length};
}

XmlAttributes XmlElement::attributes() const {
  const auto& elements = doc_->elements_;
  uint32_t first = elements[index_].first_attribute;
  uint32_t end = index_ + 1 < elements.size() ? elements[index_ + 1].first_attribute
                                              : static_cast<uint32_t>(doc_->attributes_.size());
  return {doc_, first, end - first};
}

XmlAttribute XmlAttributes::operator[](size_t index) const {
  const XmlDocument::Attribute& a = doc_->attributes_[first_ + index];
  const char* base = doc_->buffer_.get();
  return {{base + a.name_offset, a.name_length}, {base + a.value_offset, a.value_length}};
}

std::optional<std::string_view> XmlElement::Attribute(std::string_view name) const {
  std::optional<std::string_view> found;
  for (const XmlAttribute& attribute : attributes()) {
    if (attribute.name == name) found = attribute.value;
  }
  return found;
}

XmlElement XmlElement::first_child() const {
  uint32_t child = doc_->elements_[index_].first_child;
  return child ? XmlElement(doc_, child) : XmlElement();
}

XmlElement XmlElement::next_sibling() const {
  uint32_t sibling = doc_->elements_[index_].next_sibling;
  return sibling ? XmlElement(doc_, sibling) : XmlElement();
}

bool XmlElement::has_children() const { return doc_->elements_[index_].first_child != 0; }

size_t XmlElement::offset() const { return doc_->elements_[index_].offset; }

// ---- parser ----

namespace {

constexpr std::array<bool, 256> MakeNameTable() {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  table['_'] = table[':'] = true;
  // Letters beyond ASCII: any multi-byte character may stand in a name.
  for (int c = 0x80; c < 0x100; ++c) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kNameChar = MakeNameTable();

inline bool IsNameChar(char c) { return kNameChar[static_cast<unsigned char>(c)]; }

// Values and the text between tags are short: eight bytes at a time beats both a byte loop and a
// library search, whose call costs more than such runs. The document's buffer ends in a NUL and eight
// more zero bytes, so a word read at any place up to the NUL stays inside it.
constexpr size_t kPadding = 8;
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each zero byte; exact up to the first zero byte, which is all that is used.
inline uint64_t ZeroBytes(uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// The first of `a`, `b` or NUL at or after `p`.
inline const char* FindStop(const char* p, char a, char b) {
  const uint64_t pattern_a = kOnes * static_cast<unsigned char>(a);
  const uint64_t pattern_b = kOnes * static_cast<unsigned char>(b);
  while (true) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    uint64_t hits = ZeroBytes(word ^ pattern_a) | ZeroBytes(word ^ pattern_b) | ZeroBytes(word);
    if (hits) return p + (__builtin_ctzll(hits) >> 3);
    p += 8;
  }
}
static_assert(std::endian::native == std::endian::little, "FindStop counts bytes from the low end of a word");

inline bool IsWhitespace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

constexpr const char* kExpectedStartTag = "Expected start tag";
constexpr const char* kErrorElementName = "Error parsing element name";
constexpr const char* kExpectedStartTagClosing = "Expected start-tag closing";
constexpr const char* kExpectedEndTagStart = "Expected end-tag start";
constexpr const char* kUnmatchedClosingTag = "Unmatched closing tag";
constexpr const char* kErrorAttributes = "Error while parsing attributes";
constexpr const char* kExpectedAttributeValue = "Expected attribute value";
constexpr const char* kErrorAttributeString = "Error while parsing attribute string";
constexpr const char* kNestedTooDeeply = "Elements nested too deeply";
constexpr const char* kInvalidUtf8 = "Invalid UTF-8 text";
constexpr const char* kFileEmpty = "File is empty";
constexpr const char* kFileTooLarge = "File too large";

}  // namespace

class XmlParser {
 public:
  explicit XmlParser(XmlDocument& doc)
      : doc_(doc), begin_(doc.buffer_.get()), end_(begin_ + doc.size_) {}

  // False with error() and error_at() set when the text is refused.
  bool Parse() {
    doc_.elements_.reserve(doc_.size_ / 64 + 16);
    doc_.attributes_.reserve(doc_.size_ / 32 + 16);
    const char* p = begin_;
    bool have_root = false;
    while (true) {
      p = SkipMisc(p);
      if (p == end_) {
        if (have_root) return true;
        Fail(p, kExpectedStartTag);
        return false;
      }
      // Elements after the root are checked like the root and then left out.
      if (*p != '<' || p[1] == '/') {
        Fail(p, kExpectedStartTag);
        return false;
      }
      p = ParseElement(p);
      if (!p) return false;
      have_root = true;
    }
  }

  const char* error() const { return error_; }
  size_t error_at() const { return error_at_; }

  // A document over its own copy of `text`, followed by a NUL that stops every scan, and padding.
  static XmlDocument NewDocument(std::string_view text, size_t text_start) {
    XmlDocument doc;
    doc.buffer_ = std::make_unique_for_overwrite<char[]>(text.size() + 1 + kPadding);
    std::memcpy(doc.buffer_.get(), text.data(), text.size());
    std::memset(doc.buffer_.get() + text.size(), 0, 1 + kPadding);
    doc.size_ = text.size();
    doc.text_start_ = text_start;
    return doc;
  }

 private:
  struct Open {
    uint32_t index;
    uint32_t last_child;
  };

  void Fail(const char* at, const char* text) {
    error_at_ = static_cast<size_t>(at - begin_);
    error_ = text;
  }
  // Fail() for the parsing functions, which return the position they reached.
  const char* FailAt(const char* at, const char* text) {
    Fail(at, text);
    return nullptr;
  }

  const char* SkipWhitespace(const char* p) const {
    while (p < end_ && IsWhitespace(*p)) ++p;
    return p;
  }

  // Just past the first `first` followed by `second` at or after `from`; the end of the text when none.
  const char* SkipPast(const char* from, char first, char second) const {
    for (const char* p = from; p < end_;) {
      const void* hit = std::memchr(p, second, static_cast<size_t>(end_ - p));
      if (!hit) break;
      const char* q = static_cast<const char*>(hit);
      if (q > from && q[-1] == first) return q + 1;
      p = q + 1;
    }
    return end_;
  }

  // "<!" runs to the next "->", "<?" to the next "?>".
  const char* SkipCommentOrDeclaration(const char* p) const {
    return p[1] == '!' ? SkipPast(p + 2, '-', '>') : SkipPast(p + 2, '?', '>');
  }

  const char* SkipMisc(const char* p) const {
    while (true) {
      p = SkipWhitespace(p);
      if (p + 1 < end_ && *p == '<' && (p[1] == '!' || p[1] == '?')) {
        p = SkipCommentOrDeclaration(p);
      } else {
        return p;
      }
    }
  }

  // Replaces the five entities in place; the bytes freed at the end become spaces so that columns
  // counted later over this text still match the file.
  std::string_view DecodeValue(char* start, char* stop) {
    char* amp = static_cast<char*>(std::memchr(start, '&', static_cast<size_t>(stop - start)));
    if (!amp) return {start, static_cast<size_t>(stop - start)};
    char* out = amp;
    const char* in = amp;
    while (in < stop) {
      if (*in != '&') {
        const void* next = std::memchr(in, '&', static_cast<size_t>(stop - in));
        const char* run_end = next ? static_cast<const char*>(next) : stop;
        std::memmove(out, in, static_cast<size_t>(run_end - in));
        out += run_end - in;
        in = run_end;
        continue;
      }
      std::string_view rest(in, static_cast<size_t>(stop - in));
      char replacement = 0;
      size_t length = 0;
      if (rest.starts_with("&amp;")) {
        replacement = '&', length = 5;
      } else if (rest.starts_with("&lt;")) {
        replacement = '<', length = 4;
      } else if (rest.starts_with("&gt;")) {
        replacement = '>', length = 4;
      } else if (rest.starts_with("&quot;")) {
        replacement = '"', length = 6;
      } else if (rest.starts_with("&apos;")) {
        replacement = '\'', length = 6;
      }
      if (length) {
        *out++ = replacement;
        in += length;
      } else {
        *out++ = *in++;
      }
    }
    std::memset(out, ' ', static_cast<size_t>(stop - out));
    return {start, static_cast<size_t>(out - start)};
  }

  uint32_t Offset(const char* p) const { return static_cast<uint32_t>(p - begin_); }

  void AddAttribute(std::string_view name, std::string_view value) {
    doc_.attributes_.push_back({Offset(name.data()), static_cast<uint32_t>(name.size()), Offset(value.data()),
                                static_cast<uint32_t>(value.size())});
  }

  // Reads the value starting at `value` up to its closing quote and stores the attribute; returns the
  // closing quote, or null when there is none.
  const char* ReadValue(char* value, std::string_view name) {
    char* q = value;
    while (true) {
      q = const_cast<char*>(FindStop(q, '"', '&'));
      if (*q == '"') {
        AddAttribute(name, {value, static_cast<size_t>(q - value)});
        return q;
      }
      if (*q == '&') {
        auto* close = static_cast<char*>(std::memchr(q, '"', static_cast<size_t>(end_ - q)));
        if (!close) return nullptr;
        AddAttribute(name, DecodeValue(value, close));
        return close;
      }
      if (q == end_) return nullptr;
      ++q;  // a NUL inside the value
    }
  }

  void Link(uint32_t index) {
    if (open_.empty()) {
      if (last_top_) doc_.elements_[last_top_ - 1].next_sibling = index;
      last_top_ = index + 1;
      return;
    }
    Open& parent = open_.back();
    if (parent.last_child) {
      doc_.elements_[parent.last_child].next_sibling = index;
    } else {
      doc_.elements_[parent.index].first_child = index;
    }
    parent.last_child = index;
  }

  // Parses a start tag at `p` ("<" then a name). Returns the position after it; `opened` tells whether
  // the element has content to read (false for "/>").
  const char* ParseStartTag(const char* p, bool& opened) {
    const char* tag = p;
    const char* name = ++p;
    while (IsNameChar(*p)) ++p;  // the buffer ends in a NUL, which is no name character
    if (p == name) return FailAt(name, kErrorElementName);
    if (open_.size() >= static_cast<size_t>(kMaxNestingDepth)) return FailAt(tag, kNestedTooDeeply);

    auto index = static_cast<uint32_t>(doc_.elements_.size());
    XmlDocument::Node node;
    node.offset = Offset(tag);
    node.name_length = static_cast<uint32_t>(p - name);
    node.first_attribute = static_cast<uint32_t>(doc_.attributes_.size());
    doc_.elements_.push_back(node);
    Link(index);

    while (true) {
      const char* after_space = SkipWhitespace(p);
      bool spaced = after_space != p;
      p = after_space;
      if (p >= end_) return FailAt(p, kExpectedStartTagClosing);
      char c = *p;
      if (c == '>') {
        opened = true;
        break;
      }
      if (c == '/') {
        if (p + 1 < end_ && p[1] == '>') {
          opened = false;
          ++p;
          break;
        }
        return FailAt(p, kExpectedStartTagClosing);
      }
      if (!IsNameChar(c)) return FailAt(p, kExpectedStartTagClosing);
      if (!spaced) return FailAt(p, kErrorAttributes);

      const char* attribute_name = p;
      while (IsNameChar(*p)) ++p;
      std::string_view attribute{attribute_name, static_cast<size_t>(p - attribute_name)};
      p = SkipWhitespace(p);
      if (p >= end_ || *p != '=') return FailAt(p, kErrorAttributes);
      p = SkipWhitespace(p + 1);
      if (p >= end_ || *p != '"') return FailAt(p, kExpectedAttributeValue);
      char* value = const_cast<char*>(p + 1);
      const char* close = ReadValue(value, attribute);
      if (!close) return FailAt(p, kErrorAttributeString);
      p = close + 1;
    }
    if (opened) open_.push_back({index, 0});
    return p + 1;
  }

  // One element with everything inside it, without recursion: nesting is tracked in open_.
  const char* ParseElement(const char* p) {
    bool opened = false;
    p = ParseStartTag(p, opened);
    if (!p) return nullptr;
    while (!open_.empty()) {
      // Text content is read over: only the next "<" matters.
      p = FindStop(p, '<', '<');
      if (*p != '<') {
        if (p == end_) return FailAt(end_, kExpectedEndTagStart);
        ++p;  // a NUL in the text
        continue;
      }
      char next = p[1];  // NUL at the very end
      if (next == '!' || next == '?') {
        p = SkipCommentOrDeclaration(p);
        if (p == end_) return FailAt(end_, kExpectedEndTagStart);
        continue;
      }
      if (next == '/') {
        const char* tag = p;
        const char* name = p + 2;
        const char* q = name;
        while (IsNameChar(*q)) ++q;
        std::string_view end_name{name, static_cast<size_t>(q - name)};
        if (end_name != XmlElement(&doc_, open_.back().index).name()) return FailAt(tag, kUnmatchedClosingTag);
        q = SkipWhitespace(q);
        if (q >= end_ || *q != '>') return FailAt(tag, kUnmatchedClosingTag);
        open_.pop_back();
        p = q + 1;
        continue;
      }
      p = ParseStartTag(p, opened);
      if (!p) return nullptr;
    }
    return p;
  }

  XmlDocument& doc_;
  const char* begin_;
  const char* end_;
  std::vector<Open> open_;
  uint32_t last_top_ = 0;  // index + 1 of the last top-level element
  size_t error_at_ = 0;
  const char* error_ = nullptr;
};

namespace {

// The first byte of `text` that is not part of well-formed UTF-8, or npos. ASCII, the bulk of any
// layout, is checked many bytes at a time; the rest goes through base's strict converter.
size_t FindIllFormedUtf8(std::string_view text) {
  const size_t n = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < n) {
    while (i + 32 <= n) {
      uint64_t words[4];
      std::memcpy(words, bytes + i, 32);
      if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) break;
      i += 32;
    }
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if (word & kHighBits) break;
      i += 8;
    }
    while (i < n && bytes[i] < 0x80) ++i;
    if (i == n) break;
    // A run of non-ASCII bytes ends where an ASCII byte starts, which is always a character boundary.
    size_t j = i;
    while (j < n && bytes[j] >= 0x80) ++j;
    if (!base::Utf8ToUtf16(text.substr(i, j - i))) {
      // Only on failure: find the first bad sequence, one character at a time.
      for (size_t k = i; k < j;) {
        unsigned char lead = bytes[k];
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (k + length > j || !base::Utf8ToUtf16(text.substr(k, length))) return k;
        k += length;
      }
      return i;
    }
    i = j;
  }
  return std::string_view::npos;
}

Error MakeError(std::string_view file, const char* message) {
  Error error;
  error.file = file;
  error.text = message;
  return error;
}

}  // namespace

Result<XmlDocument> ParseXml(std::string_view text, std::string_view file, size_t text_start) {
  if (text.size() >= UINT32_MAX) return MakeError(file, kFileTooLarge);  // offsets are 32 bits
  XmlDocument doc = XmlParser::NewDocument(text, text_start);
  XmlParser parser(doc);
  if (!parser.Parse()) {
    Error error = MakeError(file, parser.error());
    Locate(error, text, parser.error_at(), text_start);
    return error;
  }
  return doc;
}

Result<XmlDocument> ParseSkinBytes(std::string_view bytes, std::string_view file) {
  if (bytes.empty()) return MakeError(file, kFileEmpty);
  if (bytes.size() > kMaxSkinFileSize) return MakeError(file, kFileTooLarge);
  size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::string_view text = bytes.substr(start);
  size_t bad = FindIllFormedUtf8(text);
  if (bad != std::string_view::npos) {
    Error error = MakeError(file, kInvalidUtf8);
    Locate(error, text, bad, start);
    return error;
  }
  return ParseXml(text, file, start);
}

Result<XmlDocument> LoadSkinFile(const std::string& path) {
  std::string bytes;
  const char* message = nullptr;
  switch (base::ReadRegularFile(path, kMaxSkinFileSize, bytes)) {
    case base::ReadStatus::kOk: return ParseSkinBytes(bytes, path);
    case base::ReadStatus::kCannotOpen: message = "Error opening file"; break;
    case base::ReadStatus::kEmpty: message = kFileEmpty; break;
    case base::ReadStatus::kTooLarge: message = kFileTooLarge; break;
    case base::ReadStatus::kShortRead: message = "Could not read file"; break;
  }
  return MakeError(path, message);
}

}  // namespace skin
