/*
 * Fills the built-in page templates by replacing placeholders with fields, and writes JSON string
 * literals that can sit inside a script element; the two are separate, so a template takes JSON
 * through a raw field.
 */
#include "pages.h"

#include <cstdio>

#include "base/html_escape.h"

namespace demo {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // "<", ">" and "&" are escaped too, so that no text can close the script element it stands in.
    if (c == '"' || c == '\\' || byte < 0x20 || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string RenderTemplate(std::string_view page, const std::map<std::string, std::string>& fields) {
  std::string out;
  out.reserve(page.size() * 2);
  size_t at = 0;
  while (at < page.size()) {
    size_t open = page.find("{{", at);
    // With no "{{" left, or one without a closing "}}", the rest of the page is copied as it
    // stands.
    size_t close = open == std::string_view::npos ? open : page.find("}}", open + 2);
    if (close == std::string_view::npos) {
      out.append(page.substr(at));
      break;
    }
    out.append(page.substr(at, open - at));
    std::string_view name = page.substr(open + 2, close - open - 2);
    bool raw = !name.empty() && name.front() == '&';
    if (raw) name.remove_prefix(1);
    auto field = fields.find(std::string(name));
    // A name with no field adds nothing, and its braces are dropped.
    if (field != fields.end()) out += raw ? field->second : base::EscapeHtml(field->second);
    at = close + 2;
  }
  return out;
}

}  // namespace demo
