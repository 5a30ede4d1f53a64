#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace vorl_skin {

// Pretty-printed JSON, written as it goes. Arrays opened with `one_line` stay on one line (attribute
// pairs), which keeps dumps readable.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void BeginObject();
  void EndObject();
  void BeginArray(bool one_line = false);
  void EndArray();
  void Key(std::string_view key);
  void String(std::string_view text);
  void Number(long long value);
  void Bool(bool value);

  // Key and value in one call.
  void Member(std::string_view key, std::string_view text) { Key(key), String(text); }
  void Member(std::string_view key, long long value) { Key(key), Number(value); }
  void MemberBool(std::string_view key, bool value) { Key(key), Bool(value); }

 private:
  struct Level {
    bool object;
    bool one_line;
    bool empty = true;
  };
  void BeforeValue();
  void NewLine();
  void Close(char bracket);
  void WriteString(std::string_view text);

  std::ostream& out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

}  // namespace vorl_skin
