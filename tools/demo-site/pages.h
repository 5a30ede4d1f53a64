#pragma once

#include <map>
#include <string>
#include <string_view>

namespace demo {

// The page templates and their shared style and script, built into the program.
extern const std::string_view kLoginTemplate;
extern const std::string_view kGameTemplate;
extern const std::string_view kInfoTemplate;
// A frame of a foreign site that attacks the page it is embedded in (hostile host only).
extern const std::string_view kAttackTemplate;
extern const std::string_view kStyle;
extern const std::string_view kScript;

// Fills "{{name}}" with the HTML-escaped field and "{{&name}}" with the field as it is; a name
// without a field becomes empty.
std::string RenderTemplate(std::string_view page, const std::map<std::string, std::string>& fields);

// A JSON string literal that is also safe inside a <script> element.
std::string JsonString(std::string_view text);

}  // namespace demo
