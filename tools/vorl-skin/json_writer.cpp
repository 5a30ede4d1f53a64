/*
 * Writes JSON incrementally, keeping a stack of open containers to decide where commas, newlines
 * and two-space indentation go. Every value passes through BeforeValue, which places its
 * separator. Callers must balance each Begin with its End and put a Key before each value inside
 * an object; the writer checks neither.
 */
#include "json_writer.h"

#include <cstdio>

namespace vorl_skin {

void JsonWriter::NewLine() {
  out_ << '\n';
  for (size_t i = 0; i < levels_.size(); ++i) out_ << "  ";
}

void JsonWriter::BeforeValue() {
  // A value right after a Key stays on the key's line, because the key already placed the
  // separator.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  // One-line containers separate items with ", "; the others use "," followed by a newline and
  // indentation.
  if (!level.empty) out_ << (level.one_line ? ", " : ",");
  if (!level.one_line) NewLine();
  level.empty = false;
}

void JsonWriter::Close(char bracket) {
  Level level = levels_.back();
  levels_.pop_back();
  // An empty container closes right after its opening bracket, giving "[]" or "{}".
  if (!level.empty && !level.one_line) NewLine();
  out_ << bracket;
  if (levels_.empty()) out_ << '\n';
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out_ << '{';
  levels_.push_back({true, false});
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::BeginArray(bool one_line) {
  BeforeValue();
  out_ << '[';
  // An array nested in a one-line array stays on one line too; objects never do.
  levels_.push_back({false, one_line || (!levels_.empty() && levels_.back().one_line)});
}

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  WriteString(key);
  out_ << ": ";
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  WriteString(text);
}

void JsonWriter::Number(long long value) {
  BeforeValue();
  out_ << value;
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ << (value ? "true" : "false");
}

void JsonWriter::WriteString(std::string_view text) {
  out_ << '"';
  for (char c : text) {
    switch (c) {
      case '"': out_ << "\\\""; break;
      case '\\': out_ << "\\\\"; break;
      case '\n': out_ << "\\n"; break;
      case '\r': out_ << "\\r"; break;
      case '\t': out_ << "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out_ << escaped;
        } else {
          out_ << c;
        }
    }
  }
  out_ << '"';
}

}  // namespace vorl_skin
