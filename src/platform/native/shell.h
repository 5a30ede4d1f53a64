#pragma once

#include <string_view>

namespace native {

// Opens `address` with the desktop's default handler for its scheme (the user's browser for web
// addresses). False when nothing could be started.
bool OpenWithDefaultHandler(std::string_view address);

}  // namespace native
