#include "base/url_parts.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace base {
namespace {

constexpr size_t kMaxLoggedLength = 200;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// For "[::1]:8080" the search starts at the "]" (index 4), so the host is "[::1]" and the port is
// "8080". A "[" with no "]" gives npos, so the search starts past the end and everything is host.
// "a:" yields an empty port, which ParsePort reads as none.
void SplitHostAndPort(std::string_view authority, std::string_view& host, std::string_view& port) {
  // A colon inside an IPv6 literal's brackets is not the port's.
  size_t host_end = authority.starts_with('[') ? authority.find(']') : 0;
  size_t port_colon = authority.find(':', host_end == std::string_view::npos ? authority.size() : host_end);
  host = authority.substr(0, port_colon);
  port = port_colon == std::string_view::npos ? std::string_view() : authority.substr(port_colon + 1);
}

// An empty port is no port; anything but a number up to 65535 (leading zeros allowed) is refused.
bool ParsePort(std::string_view text, std::optional<uint16_t>& port) {
  // Reset first, so an empty or refused port leaves no stale value.
  port.reset();
  if (text.empty()) return true;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // The check after each digit keeps the value from wrapping: "65536" fails on its last digit,
    // while "00080" gives 80.
    if (value > 65535) return false;
  }
  port = static_cast<uint16_t>(value);
  return true;
}

// Expects the scheme already in lower case. A value here also marks the scheme as special in
// CanonicalizeUrl.
std::optional<uint16_t> DefaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as written ("%4G" stays). Decoding is a single
    // pass, so "%2541" becomes "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string DottedIPv4(const unsigned char* bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

// Written the way the engine's own address reader takes them: four parts, or fewer with the last one
// filling the rest, each decimal, 0x-hex or 0-octal.
bool LooksLikeIPv4(std::string_view host) {
  // Only a character filter for text that is already lower case. inet_aton decides, so "1e3"
  // passes here and is then left unchanged.
  if (host.empty() || host[0] < '0' || host[0] > '9') return false;
  return host.find_first_not_of("0123456789abcdefx.") == std::string_view::npos;
}

// Path segments decoded, then resolved as a server would: "a//b" is "a/b", "a/./b" is "a/b",
// "a/../b" is "b", and no ".." climbs above the root.
std::string CanonicalPath(std::string_view path) {
  // Decoding comes before splitting, so "%2F" separates segments. Example: "/a/b/../c/" gives
  // segments a, c and then "/a/c/", while "/a/.." gives "/".
  const std::string decoded = PercentDecode(path);
  std::vector<std::string_view> segments;
  bool ends_in_folder = false;
  std::string_view rest = decoded;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Records whether the last segment seen was followed by a slash.
    ends_in_folder = slash != std::string_view::npos;
    if (segment.empty()) continue;
    if (segment == "." || segment == "..") {
      if (segment == ".." && !segments.empty()) segments.pop_back();
      ends_in_folder = true;
      continue;
    }
    segments.push_back(segment);
  }
  // The leading slash is kept only if the path had one, so "mailto:x" stays "x".
  std::string canonical = decoded.starts_with('/') ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) canonical += '/';
    canonical.append(segments[i]);
  }
  // With no segments left, no second slash is added and the root stays "/".
  if (ends_in_folder && !segments.empty()) canonical += '/';
  return canonical;
}

// The second argument must already be lower case.
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The length of the longest prefix that does not end inside a UTF-8 sequence.
size_t CompleteUtf8Prefix(std::string_view text) {
  size_t start = text.size();
  while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return text.size();
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  // Example: text ending E2 82. The lead E2 needs 3 bytes, but only 2 remain, so the cut falls
  // before E2.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) < length ? start - 1 : text.size();
}

}  // namespace

std::optional<UrlParts> SplitUrl(std::string_view address) {
  size_t colon = address.find(':');
  // The scheme needs at least one character and must start with a letter, so ":x" and "1a:b" are
  // refused.
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(address[0])) return std::nullopt;
  for (size_t i = 1; i < colon; ++i) {
    if (!IsSchemeChar(address[i])) return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = address.substr(0, colon);
  std::string_view rest = address.substr(colon + 1);

  // The fragment is cut first, so a "?" inside it stays in the fragment.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    parts.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    parts.has_authority = true;
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    parts.path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The last "@" is taken, so "u@x@host" gives userinfo "u@x" and host "host".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      parts.userinfo = authority.substr(0, at);
      authority.remove_prefix(at + 1);
    }
    SplitHostAndPort(authority, parts.host, parts.port);
  } else {
    parts.path = rest;
  }
  return parts;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string CanonicalHost(std::string_view written) {
  // "Example.COM." becomes "example.com".
  std::string host = LowerAscii(PercentDecode(written));
  while (host.ends_with('.')) host.pop_back();
  // A decoded NUL would end the text early for the address readers below.
  if (host.find('\0') != std::string::npos) return host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    const std::string inner = host.substr(1, host.size() - 2);
    in6_addr address{};
    if (inet_pton(AF_INET6, inner.c_str(), &address) != 1) return host;
    if (IN6_IS_ADDR_V4MAPPED(&address)) return DottedIPv4(address.s6_addr + 12);
    char text[INET6_ADDRSTRLEN];
    // inet_ntop writes the shortest form: "[0:0:0:0:0:0:0:1]" becomes "[::1]".
    if (inet_ntop(AF_INET6, &address, text, sizeof text) == nullptr) return host;
    return "[" + std::string(text) + "]";
  }
  if (LooksLikeIPv4(host)) {
    in_addr address{};
    if (inet_aton(host.c_str(), &address) != 0) return DottedIPv4(reinterpret_cast<const unsigned char*>(&address.s_addr));
  }
  return host;
}

std::optional<HostAndPort> ParseHostAndPort(std::string_view host_and_port) {
  std::string_view host;
  std::string_view port;
  SplitHostAndPort(host_and_port, host, port);
  // A bad port discards the whole result, host included.
  HostAndPort parsed{CanonicalHost(host), std::nullopt};
  if (!ParsePort(port, parsed.port)) return std::nullopt;
  return parsed;
}

std::optional<uint16_t> CanonicalUrl::EffectivePort() const {
  return authority.port ? authority.port : DefaultPort(scheme);
}

std::optional<CanonicalUrl> CanonicalizeUrl(std::string_view address) {
  std::string text;
  text.reserve(address.size());
  for (char c : address) {
    // Removed anywhere in the text, including inside the host or path.
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_blank(text.back())) text.pop_back();
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), is_blank));

  std::optional<UrlParts> parts = SplitUrl(text);
  if (!parts) return std::nullopt;
  // Userinfo, query and fragment are not carried into the result.
  CanonicalUrl url;
  url.scheme = LowerAscii(parts->scheme);
  const std::optional<uint16_t> default_port = DefaultPort(url.scheme);
  if (default_port) {
    std::string rest = text.substr(parts->scheme.size() + 1);
    for (char& c : rest) {
      if (c == '\\') c = '/';
    }
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of('/')));
    text = url.scheme + "://" + rest;
    // Splitting again is needed because the old views pointed into the text just replaced.
    parts = SplitUrl(text);
  }
  if (parts->has_authority) {
    url.authority.host = CanonicalHost(parts->host);
    if (!ParsePort(parts->port, url.authority.port)) return std::nullopt;
    if (url.authority.port == default_port) url.authority.port.reset();
  }
  url.path = CanonicalPath(parts->path);
  return url;
}

bool IsWebAddress(std::string_view address) {
  std::optional<UrlParts> parts = SplitUrl(address);
  // No host is required, so "HTTP:foo" also counts.
  return parts && (EqualsIgnoringAsciiCase(parts->scheme, "http") || EqualsIgnoringAsciiCase(parts->scheme, "https"));
}

std::string AddressForLog(std::string_view address) {
  std::string kept;
  if (std::optional<UrlParts> parts = SplitUrl(address)) {
    // Userinfo, query and fragment are never appended.
    kept.append(parts->scheme).append(":");
    if (parts->has_authority) {
      kept.append("//").append(parts->host);
      if (!parts->port.empty()) kept.append(":").append(parts->port);
    }
    kept.append(parts->path);
  } else {
    // Text without a scheme keeps everything before its first "?" or "#".
    kept = address.substr(0, address.find_first_of("?#"));
  }
  if (kept.size() > kMaxLoggedLength) {
    kept.resize(kMaxLoggedLength);
    // Cut to 200 bytes, then back to a whole UTF-8 character, so the result can exceed 200 bytes
    // only by the ellipsis.
    kept.resize(CompleteUtf8Prefix(kept));
    kept += "…";
  }
  return kept;
}

std::string TextForLog(std::string_view text) {
  std::string kept;
  size_t copied = 0;
  size_t mark = text.find("://");
  while (mark != std::string_view::npos) {
    size_t start = mark;
    while (start > copied && IsSchemeChar(text[start - 1])) --start;
    while (start < mark && !IsAlpha(text[start])) ++start;
    size_t end = mark + 3;
    if (start < mark) {
      // The address ends at the first blank, quote, angle bracket or backtick, or at the end of
      // the text.
      end = std::min(text.find_first_of(" \t\r\n\"'<>`", mark), text.size());
      kept.append(text.substr(copied, start - copied)).append(AddressForLog(text.substr(start, end - start)));
      copied = end;
    }
    mark = text.find("://", end);
  }
  return kept.append(text.substr(copied));
}

}  // namespace base
