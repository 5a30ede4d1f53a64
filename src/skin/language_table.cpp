#include "skin/language_table.h"

#include <cstring>
#include <vector>

#include "base/regular_file.h"
#include "base/string_convert.h"

namespace skin {
namespace {

// Lines are read the way a C text stream with a 4,096-byte buffer reads them: CR LF counts as LF, and
// a piece ends after 4,095 bytes even in the middle of a line (the rest is a line of its own).
constexpr size_t kPieceSize = 4095;
// Far beyond any real strings file; a larger one is not read rather than filling memory.
constexpr size_t kMaxLanguageFileSize = 64u << 20;

bool IsTrimmed(char c) {
  auto u = static_cast<unsigned char>(c);
  return u == 0x20 || u <= 0x1D;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      out += text[i + 1] == 'r' ? '\r' : '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string WithoutCrBeforeLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

}  // namespace

void LanguageTable::Parse(std::string_view bytes) {
  texts_.clear();
  const std::string stream = WithoutCrBeforeLf(bytes);
  std::vector<std::string_view> tokens;
  for (size_t p = 0; p < stream.size();) {
    size_t limit = std::min(stream.size(), p + kPieceSize);
    const void* lf = std::memchr(stream.data() + p, '\n', limit - p);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - stream.data()) : limit;
    std::string_view raw(stream.data() + p, end - p);
    p = lf ? end + 1 : end;

    // A piece may cut a character in two, or the file may not be UTF-8 at all: such bytes read as
    // U+FFFD, as the platform's decoding has always done.
    std::string decoded;
    if (!base::Utf8ToUtf16(raw)) {
      decoded = base::Utf16ToUtf8(base::Utf8ToUtf16Lossy(raw));
      raw = decoded;
    }
    std::string_view line = Trim(raw);
    if (line.empty()) continue;

    tokens.clear();
    for (size_t q = 0; q < line.size();) {
      while (q < line.size() && line[q] == '=') ++q;
      size_t start = q;
      while (q < line.size() && line[q] != '=') ++q;
      if (q > start) tokens.push_back(line.substr(start, q - start));
    }
    if (tokens.size() != 2) continue;
    std::string_view key = Trim(tokens[0]);
    std::string_view text = Trim(tokens[1]);
    if (key.empty() || text.empty() || key.find(';') != std::string_view::npos) continue;
    texts_.insert_or_assign(std::string(key), Unescape(text));
  }
}

bool LanguageTable::Load(const std::string& path) {
  std::string bytes;
  base::ReadStatus status = base::ReadRegularFile(path, kMaxLanguageFileSize, bytes);
  Parse(bytes);  // empties the table whatever happened
  return status == base::ReadStatus::kOk || status == base::ReadStatus::kEmpty;
}

const std::string& LanguageTable::Text(std::string_view key) const {
  static const std::string kEmpty;
  if (key.empty()) return kEmpty;
  auto it = texts_.find(key);
  return it == texts_.end() ? kEmpty : it->second;
}

}  // namespace skin
