#pragma once

#include <string_view>

namespace native {

enum class MessageBoxIcon { kNone, kInformation, kWarning, kError, kQuestion };

// A modal message box without an owner, with an OK button; returns when the user closes it.
void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon);

}  // namespace native
