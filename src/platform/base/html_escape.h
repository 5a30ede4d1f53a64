#pragma once

#include <string>
#include <string_view>

namespace base {

// Text made safe to stand in an HTML element or a quoted attribute: & < > " ' become references.
std::string EscapeHtml(std::string_view text);

}  // namespace base
