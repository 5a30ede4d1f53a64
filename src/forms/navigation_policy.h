#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/url_parts.h"

// What the login browser does with an address it is about to load.
enum class NavigationVerdict {
  kProceed,
  kCancel,
  kOpenGame,  // cancel here, and open the game window on this address
  // Cancel: the address asks for the game window but names no host the game may come from, so a
  // frame of anyone's could open a maximised window on its own content.
  kRefuseGame,
};

// The operator's hosts as the build names them ("host" or "host:port").
struct OperatorHosts {
  std::string main_site;
  std::string payment;
  std::string game;
  // Further hosts the game window may be opened on.
  std::vector<std::string> extra_game_hosts;

  static OperatorHosts FromBuild();
};

// The login browser's address rules. The whole address is searched as plain text, so a redirect, a
// sub-frame or a query that merely mentions a fragment meets the same rules; the first rule that
// matches decides. Each host and path rule is then also applied to the address's canonical form, so
// that no other spelling of a refused address (case, a trailing dot, an IPv6-mapped address, the
// default port, escapes, "//" or "..") gets through; that can only cancel more, never less.
class LoginNavigationPolicy {
 public:
  explicit LoginNavigationPolicy(OperatorHosts hosts);

  NavigationVerdict Check(std::string_view address) const;

 private:
  // Whether the game window may be opened on the address: http or https on the game host, the main
  // site or one of the further game hosts, port included.
  bool IsGameOrigin(const std::optional<base::CanonicalUrl>& url) const;
  bool IsCancelledByCanonicalForm(const base::CanonicalUrl& url) const;

  OperatorHosts hosts_;
  std::string service_pages_;  // main site + "/kefu/"
  std::string client_pages_;   // game host + "/wd/"
  // The build's hosts in canonical form; empty when a setting cannot be read as a host.
  std::optional<base::HostAndPort> main_site_;
  std::optional<base::HostAndPort> payment_;
  std::optional<base::HostAndPort> game_;
  std::vector<base::HostAndPort> game_origins_;  // game host, main site, further game hosts
};
