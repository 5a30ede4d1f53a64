#pragma once

#include <string>
#include <string_view>

namespace base {

// Reads one value from an initialisation file ("[section]" lines, then "key=value" lines) by the rules
// of the desktop's classic private-profile reader:
// - section and key names compare without regard to ASCII case; the first matching section and the
//   first matching key in it win;
// - blanks around names and values are dropped, and a value wrapped in one pair of matching single or
//   double quotes loses them;
// - lines end in CR LF, LF or CR;
// - the file is UTF-16 (LE or BE) or UTF-8 when it starts with that byte-order mark, otherwise UTF-8
//   when the value is well-formed UTF-8, otherwise the system code page;
// - the value stops at its first NUL and is cut to `max_units` UTF-16 units without splitting a pair.
// Anything unreadable (no file, a folder, ill-formed UTF-8 after a UTF-8 mark) gives the empty text.
// The file is streamed: its size does not bound memory, and it is never written.
std::string ReadPrivateProfileString(const std::string& path, std::string_view section, std::string_view key,
                                     size_t max_units);

}  // namespace base
