#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace skin {

// The language strings file: "key=text" lines, read in pieces of at most 4,095 bytes; keys with ";" are
// comments; "\r" and "\n" in a text become a carriage return and a line feed.
class LanguageTable {
 public:
  // Empties the table, then reads `bytes` (the whole file). A later line with a known key replaces it.
  void Parse(std::string_view bytes);
  // Empties the table, then reads the file; false (and an empty table) when it cannot be opened.
  bool Load(const std::string& path);
  void Clear() { texts_.clear(); }

  // The text with its escapes replaced; empty for an empty or unknown key.
  const std::string& Text(std::string_view key) const;

  size_t size() const { return texts_.size(); }
  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& [key, text] : texts_) f(key, text);
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

}  // namespace skin
