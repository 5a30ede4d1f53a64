#include "forms/navigation_policy.h"

#include <algorithm>
#include <utility>

#include "build_config.h"

namespace {

constexpr std::string_view kGameMarker = "m=game";
constexpr std::string_view kNewServerPath = "mg/s/new_server/";

bool Contains(std::string_view text, std::string_view fragment) {
  return text.find(fragment) != std::string_view::npos;
}

// The address is on the host, on whatever port when the build names none: as the plain-text rules,
// which find a host without a port in front of any port.
bool IsOnHost(const base::CanonicalUrl& url, const std::optional<base::HostAndPort>& host) {
  return host && url.authority.host == host->host && (!host->port || url.EffectivePort() == host->port);
}

// The address is the host itself: the port the build names, or the scheme's own when it names none.
bool IsExactlyHost(const base::CanonicalUrl& url, const base::HostAndPort& host) {
  return url.authority.host == host.host &&
         (host.port ? url.EffectivePort() == host.port : !url.authority.port.has_value());
}

}  // namespace

OperatorHosts OperatorHosts::FromBuild() {
  return {build_config::kOperatorHost, build_config::kPaymentHost, build_config::kGameHost,
          {build_config::kExtraGameHosts.begin(), build_config::kExtraGameHosts.end()},
          build_config::kOperatorScheme};
}

OperatorDocuments::OperatorDocuments(const OperatorHosts& hosts) : scheme_(hosts.scheme) {
  for (const std::string& host : {hosts.game, hosts.main_site}) {
    if (std::optional<base::HostAndPort> origin = base::ParseHostAndPort(host)) game_origins_.push_back(*origin);
  }
  for (const std::string& extra : hosts.extra_game_hosts) {
    if (std::optional<base::HostAndPort> origin = base::ParseHostAndPort(extra)) game_origins_.push_back(*origin);
  }
}

bool OperatorDocuments::IsGameOrigin(std::string_view address) const {
  return IsGameOrigin(base::CanonicalizeUrl(address));
}

bool OperatorDocuments::IsGameOrigin(const std::optional<base::CanonicalUrl>& url) const {
  // An http game address in an https build would hand the player's session to anyone on the way.
  if (!url || url->scheme != scheme_) return false;
  return std::any_of(game_origins_.begin(), game_origins_.end(),
                     [&](const base::HostAndPort& origin) { return IsExactlyHost(*url, origin); });
}

bool OperatorDocuments::AskedByOperator(const NavigationSource& source) const {
  if (source.client) return true;
  // A document that names nobody may be anyone's: a frame can withhold its address on purpose.
  if (source.document.empty()) return false;
  const std::optional<base::CanonicalUrl> document = base::CanonicalizeUrl(source.document);
  if (!document) return false;
  if (IsGameOrigin(document)) return true;
  // The page the browser shows, or a frame of its own origin, which could script the page anyway.
  const std::optional<base::CanonicalUrl> page = base::CanonicalizeUrl(source.page);
  return page && (page->scheme == "http" || page->scheme == "https") && page->scheme == document->scheme &&
         page->authority.host == document->authority.host && page->EffectivePort() == document->EffectivePort();
}

LoginNavigationPolicy::LoginNavigationPolicy(OperatorHosts hosts)
    : hosts_(std::move(hosts)),
      service_pages_(hosts_.main_site + "/kefu/"),
      client_pages_(hosts_.game + "/wd/"),
      main_site_(base::ParseHostAndPort(hosts_.main_site)),
      payment_(base::ParseHostAndPort(hosts_.payment)),
      game_(base::ParseHostAndPort(hosts_.game)),
      operator_documents_(hosts_) {}

NavigationVerdict LoginNavigationPolicy::Check(std::string_view address, const NavigationSource& source) const {
  const std::optional<base::CanonicalUrl> url = base::CanonicalizeUrl(address);
  if (Contains(address, kGameMarker)) {
    if (!operator_documents_.IsGameOrigin(url)) return NavigationVerdict::kRefuseGame;
    return operator_documents_.AskedByOperator(source) ? NavigationVerdict::kOpenGame
                                                       : NavigationVerdict::kRefuseForeignGame;
  }
  if (Contains(address, kNewServerPath)) return NavigationVerdict::kCancel;
  if (Contains(address, service_pages_)) return NavigationVerdict::kCancel;
  if (Contains(address, hosts_.payment)) return NavigationVerdict::kCancel;
  if (Contains(address, hosts_.game) && !Contains(address, client_pages_)) return NavigationVerdict::kCancel;
  if (url && IsCancelledByCanonicalForm(*url)) return NavigationVerdict::kCancel;
  return NavigationVerdict::kProceed;
}

bool LoginNavigationPolicy::IsCancelledByCanonicalForm(const base::CanonicalUrl& url) const {
  if (Contains(url.path, kNewServerPath)) return true;
  if (IsOnHost(url, main_site_) && url.path.starts_with("/kefu/")) return true;
  if (IsOnHost(url, payment_)) return true;
  // On the game's own host the login browser shows the client pages only.
  return IsOnHost(url, game_) && !url.path.starts_with("/wd/");
}
