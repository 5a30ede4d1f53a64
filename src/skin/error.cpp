/*
 * Turns a byte position in parsed text into a file offset, a 1-based line and column, and a short
 * excerpt, then formats an Error as one line of text. Readers call Locate to fill the place
 * fields, and Describe reads them afterwards. A line of 0 marks an error with no place in the
 * text, so Describe prints neither location nor excerpt.
 */
#include "skin/error.h"

#include <algorithm>
#include <cstdio>

#include "base/string_convert.h"

namespace skin {
namespace {

constexpr size_t kExcerptUnits = 49;

// True for UTF-8 continuation bytes (10xxxxxx). Columns count only the other bytes, so a
// multi-byte character adds one column.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void Locate(Error& error, std::string_view text, size_t position, size_t text_start) {
  // A position past the end is clamped, so both loops and the substr below stay in range.
  position = std::min(position, text.size());
  error.offset = text_start + position;

  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  int column = 1;
  for (size_t i = line_start; i < position; ++i) column += IsContinuationByte(text[i]) ? 0 : 1;
  error.line = line;
  error.column = column;

  // 49 UTF-16 units never take more than 4 bytes each; cut at a character boundary first.
  size_t end = std::min(text.size(), position + kExcerptUnits * 4);
  while (end > position && end < text.size() && IsContinuationByte(text[end])) --end;
  // Lossy decoding turns bytes that are not UTF-8 into replacement characters, so broken input
  // still yields an excerpt. The cut to 49 is made on UTF-16 units.
  std::u16string wide = base::Utf8ToUtf16Lossy(text.substr(position, end - position));
  error.excerpt = base::Utf16ToUtf8(base::TruncateUtf16(wide, kExcerptUnits));
}

std::string Error::Describe() const {
  std::string out = file;
  if (line > 0) out.append(":").append(std::to_string(line)).append(":").append(std::to_string(column));
  out.append(": ").append(text);
  if (line > 0) {
    out += " near \"";
    for (char c : excerpt) {
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
          // Other bytes below 0x20 become \xHH, so 0x1B prints as "\x1B". Bytes from 0x80 up pass
          // through unchanged, which keeps UTF-8 characters whole.
          if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            out += hex;
          } else {
            out += c;
          }
      }
    }
    out += "\"";
  }
  return out;
}

}  // namespace skin
