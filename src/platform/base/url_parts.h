#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// An address cut into its parts exactly as written: nothing is decoded, lowered or normalised, so a
// caller that compares parts decides for itself what spellings count as the same.
struct UrlParts {
  std::string_view scheme;    // without its ":"
  bool has_authority = false;  // "//" followed the scheme
  std::string_view userinfo;  // without its "@"
  std::string_view host;      // an IPv6 literal keeps its brackets
  std::string_view port;      // without its ":"
  std::string_view path;
  std::optional<std::string_view> query;     // without its "?"
  std::optional<std::string_view> fragment;  // without its "#"
};

// Nullopt when the text does not start with a scheme ("letter *(letter / digit / + / - / .)" and ":").
std::optional<UrlParts> SplitUrl(std::string_view address);

// Whether the address is a web address: scheme http or https, in any case. Only these may be loaded
// or handed on when a page asks; javascript:, file:, data: and custom schemes never are.
bool IsWebAddress(std::string_view address);

// The address as a log may keep it: scheme, host, port and path, cut to a readable length. The user
// name and password, the query and the fragment are left out: launch values, tokens and session
// identifiers travel there.
std::string AddressForLog(std::string_view address);

}  // namespace base
