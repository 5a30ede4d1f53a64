#include "base/url_parts.h"

namespace base {
namespace {

constexpr size_t kMaxLoggedLength = 200;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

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
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) < length ? start - 1 : text.size();
}

}  // namespace

std::optional<UrlParts> SplitUrl(std::string_view address) {
  size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(address[0])) return std::nullopt;
  for (size_t i = 1; i < colon; ++i) {
    if (!IsSchemeChar(address[i])) return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = address.substr(0, colon);
  std::string_view rest = address.substr(colon + 1);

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
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      parts.userinfo = authority.substr(0, at);
      authority.remove_prefix(at + 1);
    }
    // A colon inside an IPv6 literal's brackets is not the port's.
    size_t host_end = authority.starts_with('[') ? authority.find(']') : 0;
    size_t port_colon = authority.find(':', host_end == std::string_view::npos ? authority.size() : host_end);
    parts.host = authority.substr(0, port_colon);
    if (port_colon != std::string_view::npos) parts.port = authority.substr(port_colon + 1);
  } else {
    parts.path = rest;
  }
  return parts;
}

bool IsWebAddress(std::string_view address) {
  std::optional<UrlParts> parts = SplitUrl(address);
  return parts && (EqualsIgnoringAsciiCase(parts->scheme, "http") || EqualsIgnoringAsciiCase(parts->scheme, "https"));
}

std::string AddressForLog(std::string_view address) {
  std::string kept;
  if (std::optional<UrlParts> parts = SplitUrl(address)) {
    kept.append(parts->scheme).append(":");
    if (parts->has_authority) {
      kept.append("//").append(parts->host);
      if (!parts->port.empty()) kept.append(":").append(parts->port);
    }
    kept.append(parts->path);
  } else {
    kept = address.substr(0, address.find_first_of("?#"));
  }
  if (kept.size() > kMaxLoggedLength) {
    kept.resize(kMaxLoggedLength);
    kept.resize(CompleteUtf8Prefix(kept));
    kept += "…";
  }
  return kept;
}

}  // namespace base
