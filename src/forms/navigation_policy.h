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
  // Cancel: the address is the game's, but a document of anyone else's asked for it. A frame that
  // opened the game whenever it liked would keep the player from ever using the login page.
  kRefuseForeignGame,
};

// The operator's hosts as the build names them ("host" or "host:port").
struct OperatorHosts {
  std::string main_site;
  std::string payment;
  std::string game;
  // Further hosts the game window may be opened on.
  std::vector<std::string> extra_game_hosts;
  // The scheme of them all: an https build speaks to its hosts over https only.
  std::string scheme = "https";

  static OperatorHosts FromBuild();
};

// Who asked for a navigation or a new window, as far as the client can tell. The engine names the
// document that asked in the request's referrer; a document may withhold it, and the client's own loads
// have none.
struct NavigationSource {
  std::string_view document;  // the asking document's address, empty when unnamed
  std::string_view page;      // the address the browser shows: its top document
  bool client = false;        // the client's own load or reload, or a redirect of one
};

// The operator's own documents: the build's scheme on the main site, the game host or a further game
// host. Only these (and the page the browser shows, and the client itself) may steer a browser window:
// open the game, or load a new window's target in place. Every other frame is anyone's content.
class OperatorDocuments {
 public:
  explicit OperatorDocuments(const OperatorHosts& hosts);

  // Whether `address` may be a game address: on one of the operator's hosts, in the build's scheme.
  bool IsGameOrigin(std::string_view address) const;
  bool IsGameOrigin(const std::optional<base::CanonicalUrl>& url) const;
  // Whether the document that asked is the operator's, the browser's own page, or the client.
  bool AskedByOperator(const NavigationSource& source) const;

 private:
  std::string scheme_;
  std::vector<base::HostAndPort> game_origins_;  // game host, main site, further game hosts
};

// The login browser's address rules. The whole address is searched as plain text, so a redirect, a
// sub-frame or a query that merely mentions a fragment meets the same rules; the first rule that
// matches decides. Each host and path rule is then also applied to the address's canonical form, so
// that no other spelling of a refused address (case, a trailing dot, an IPv6-mapped address, the
// default port, escapes, "//" or "..") gets through; that can only cancel more, never less.
class LoginNavigationPolicy {
 public:
  explicit LoginNavigationPolicy(OperatorHosts hosts);

  // An address marked for the game opens it only on the operator's hosts, and only when the operator
  // asked (`source`).
  NavigationVerdict Check(std::string_view address, const NavigationSource& source) const;

 private:
  bool IsCancelledByCanonicalForm(const base::CanonicalUrl& url) const;

  OperatorHosts hosts_;
  std::string service_pages_;  // main site + "/kefu/"
  std::string client_pages_;   // game host + "/wd/"
  // The build's hosts in canonical form; empty when a setting cannot be read as a host.
  std::optional<base::HostAndPort> main_site_;
  std::optional<base::HostAndPort> payment_;
  std::optional<base::HostAndPort> game_;
  OperatorDocuments operator_documents_;
};
