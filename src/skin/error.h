#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skin {

// Why a skin file, or a part of it, could not be used. Nothing in the program shows these to players;
// the kit's message box names only the layout path. They are for skin authors (vorl-skin) and tests.
struct Error {
  std::string file;     // the file the error is about, as the reader opened it
  std::string text;     // e.g. "Expected attribute value"
  std::string excerpt;  // up to 49 characters of the text where reading stopped
  size_t offset = 0;    // bytes from the start of the file
  int line = 0;         // 1-based; 0 when the error has no place in the text (e.g. a missing file)
  int column = 0;       // 1-based, in characters

  // "FILE:LINE:COL: text near "excerpt"", or "FILE: text" when there is no place. Control characters
  // in the excerpt are escaped so the description stays on one line.
  std::string Describe() const;
};

// Fills line, column and excerpt of `error` for a place in `text`, the text as parsed (after a byte-order
// mark); `text_start` is how many bytes of the file came before `text`, so that `offset` counts from the
// start of the file.
void Locate(Error& error, std::string_view text, size_t position, size_t text_start = 0);

}  // namespace skin
