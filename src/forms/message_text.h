#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a toast shows of a page's message: nothing for text that is not well-formed UTF-8, and at most
// kMaxMessageUnits UTF-16 units, the last of them an ellipsis when the text was longer. A page may
// send megabytes; measuring and wrapping them all would hold the UI thread for seconds.
inline constexpr size_t kMaxMessageUnits = 300;
std::string MessageText(std::string_view page_text);
