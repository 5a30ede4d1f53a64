#pragma once

// The XML dialect of skin files: elements, double-quoted attributes, the five predefined entities,
// comments and declarations skipped anywhere; text content is read over and dropped. A document is
// parsed in place over its own copy of the text, so names and values are views into it and parsing
// allocates only the element and attribute arrays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/result.h"

namespace skin {

struct XmlAttribute {
  std::string_view name;
  std::string_view value;  // entities already replaced
};

class XmlDocument;

// The attributes of one element, in document order.
class XmlAttributes {
 public:
  class Iterator {
   public:
    using value_type = XmlAttribute;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const XmlAttributes* range, uint32_t index) : range_(range), index_(index) {}
    XmlAttribute operator*() const { return (*range_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const XmlAttributes* range_ = nullptr;
    uint32_t index_ = 0;
  };

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  XmlAttribute operator[](size_t index) const;
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

 private:
  friend class XmlElement;
  XmlAttributes(const XmlDocument* doc, uint32_t first, uint32_t count) : doc_(doc), first_(first), count_(count) {}

  const XmlDocument* doc_;
  uint32_t first_;
  uint32_t count_;
};

// A light handle to one element of a document; valid as long as the document.
class XmlElement {
 public:
  XmlElement() = default;

  explicit operator bool() const { return doc_ != nullptr; }
  std::string_view name() const;
  XmlAttributes attributes() const;
  // The value of the last attribute called `name` (later attributes override earlier ones), or nullopt.
  std::optional<std::string_view> Attribute(std::string_view name) const;
  XmlElement first_child() const;
  XmlElement next_sibling() const;
  bool has_children() const;
  // Where the element's start tag begins, in bytes from the start of the parsed text.
  size_t offset() const;

 private:
  friend class XmlDocument;
  friend class XmlParser;
  XmlElement(const XmlDocument* doc, uint32_t index) : doc_(doc), index_(index) {}

  const XmlDocument* doc_ = nullptr;
  uint32_t index_ = 0;
};

// Element handles point at their document: moving a document leaves the handles taken from it before
// the move dangling.
class XmlDocument {
 public:
  XmlDocument(XmlDocument&&) noexcept = default;
  XmlDocument& operator=(XmlDocument&&) noexcept = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  XmlElement root() const { return XmlElement(this, 0); }
  // The parsed text (entities inside values replaced in place); offsets of elements point into it.
  std::string_view text() const { return {buffer_.get(), size_}; }
  // How many bytes of the file came before the text (a byte-order mark), for error offsets.
  size_t text_start() const { return text_start_; }
  size_t element_count() const { return elements_.size(); }

 private:
  friend class XmlElement;
  friend class XmlAttributes;
  friend class XmlParser;
  XmlDocument() = default;

  // Offsets into the buffer rather than pointers keep the arrays small: less memory to fill and touch
  // than a tree of pointers. An element's name starts right after its "<"; its attributes run up to
  // the next element's first attribute, since both are stored in document order.
  struct Node {
    uint32_t offset = 0;
    uint32_t name_length = 0;
    uint32_t first_attribute = 0;
    uint32_t first_child = 0;   // 0: none (the root is never anyone's child)
    uint32_t next_sibling = 0;  // 0: none
  };
  struct Attribute {
    uint32_t name_offset, name_length, value_offset, value_length;
  };

  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  size_t text_start_ = 0;
  std::vector<Node> elements_;
  std::vector<Attribute> attributes_;
};

// Elements may nest this deep; deeper documents are refused, since every tree walk after the parse (the
// kit's layout, painting, destruction) would otherwise have to be written without recursion too.
inline constexpr int kMaxNestingDepth = 256;

// Parses `text` (UTF-8, no byte-order mark). `file` and `text_start` only label errors.
Result<XmlDocument> ParseXml(std::string_view text, std::string_view file = {}, size_t text_start = 0);

// A skin file as the reader loads it: 1 byte to 4 MiB, an optional UTF-8 byte-order mark, well-formed
// UTF-8 (anything else is refused, never guessed), then parsed.
inline constexpr size_t kMaxSkinFileSize = 4u << 20;
Result<XmlDocument> ParseSkinBytes(std::string_view bytes, std::string_view file = {});
Result<XmlDocument> LoadSkinFile(const std::string& path);

}  // namespace skin
