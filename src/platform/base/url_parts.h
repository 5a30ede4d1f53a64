#pragma once

#include <cstdint>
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

// The value of a hexadecimal digit of a percent-escape, either case; -1 for any other character.
int HexDigitValue(char c);

// A host as it is compared, whatever its spelling: lower case, percent-escapes decoded, trailing dots
// removed; an IPv4 address in dotted decimal also when it was written as a number, in hex or octal
// parts, or as an IPv4-mapped IPv6 address ([::ffff:127.0.0.2], [::ffff:7f00:2]); any other IPv6
// address in brackets in its shortest form.
std::string CanonicalHost(std::string_view host);

// A host with an optional port, as the build names the operator's hosts ("name" or "name:port").
struct HostAndPort {
  std::string host;              // canonical
  std::optional<uint16_t> port;  // none named
};
// Nullopt when the port is not a number up to 65535.
std::optional<HostAndPort> ParseHostAndPort(std::string_view host_and_port);

// An address in the form its parts are compared in, so that an address means one thing however it is
// spelt. Special schemes (http, https, ws, wss, ftp) are read the way a browser reads them: "\" is
// "/", any number of slashes may follow the scheme, and tabs and line breaks count for nothing.
struct CanonicalUrl {
  std::string scheme;  // lower case
  HostAndPort authority;  // no port when the scheme's default port was written
  // Percent-escapes decoded, repeated slashes collapsed, "." and ".." segments resolved.
  std::string path;

  // The port the address reaches: the one written, else the scheme's default (none for other schemes).
  std::optional<uint16_t> EffectivePort() const;
};
// Nullopt when the text does not start with a scheme or its port is not a port.
std::optional<CanonicalUrl> CanonicalizeUrl(std::string_view address);

// Whether the address is a web address: scheme http or https, in any case. Only these may be loaded
// or handed on when a page asks; javascript:, file:, data: and custom schemes never are.
bool IsWebAddress(std::string_view address);

// The address as a log may keep it: scheme, host, port and path, cut to a readable length. The user
// name and password, the query and the fragment are left out: launch values, tokens and session
// identifiers travel there.
std::string AddressForLog(std::string_view address);

// Free text (an engine's message, an error text) with every address in it written as AddressForLog
// writes it. An address is taken to start with a scheme followed by "://" and to run to the next
// blank, quote or angle bracket.
std::string TextForLog(std::string_view text);

}  // namespace base
