#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace native {

// The desktop's clipboard (the one Ctrl+C and Ctrl+V use), as text.
void SetClipboardText(std::string_view text);

// Asks for the clipboard's text; `done` gets it on a later turn of the loop, or nullopt when the
// clipboard holds no text or the text is not well-formed UTF-8 (what another program put there is
// not trusted). Without a display `done` gets nullopt at once.
void RequestClipboardText(std::function<void(std::optional<std::string>)> done);

// Asks whether the clipboard holds text, without taking it; `done` gets the answer on a later turn
// of the loop (false at once without a display).
void RequestClipboardHasText(std::function<void(bool)> done);

}  // namespace native
