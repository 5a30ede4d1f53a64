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
          {build_config::kExtraGameHosts.begin(), build_config::kExtraGameHosts.end()}};
}

LoginNavigationPolicy::LoginNavigationPolicy(OperatorHosts hosts)
    : hosts_(std::move(hosts)),
      service_pages_(hosts_.main_site + "/kefu/"),
      client_pages_(hosts_.game + "/wd/"),
      main_site_(base::ParseHostAndPort(hosts_.main_site)),
      payment_(base::ParseHostAndPort(hosts_.payment)),
      game_(base::ParseHostAndPort(hosts_.game)) {
  for (const std::optional<base::HostAndPort>& origin : {game_, main_site_}) {
    if (origin) game_origins_.push_back(*origin);
  }
  for (const std::string& extra : hosts_.extra_game_hosts) {
    if (std::optional<base::HostAndPort> origin = base::ParseHostAndPort(extra)) game_origins_.push_back(*origin);
  }
}

NavigationVerdict LoginNavigationPolicy::Check(std::string_view address) const {
  const std::optional<base::CanonicalUrl> url = base::CanonicalizeUrl(address);
  if (Contains(address, kGameMarker)) {
    return IsGameOrigin(url) ? NavigationVerdict::kOpenGame : NavigationVerdict::kRefuseGame;
  }
  if (Contains(address, kNewServerPath)) return NavigationVerdict::kCancel;
  if (Contains(address, service_pages_)) return NavigationVerdict::kCancel;
  if (Contains(address, hosts_.payment)) return NavigationVerdict::kCancel;
  if (Contains(address, hosts_.game) && !Contains(address, client_pages_)) return NavigationVerdict::kCancel;
  if (url && IsCancelledByCanonicalForm(*url)) return NavigationVerdict::kCancel;
  return NavigationVerdict::kProceed;
}

bool LoginNavigationPolicy::IsGameOrigin(const std::optional<base::CanonicalUrl>& url) const {
  if (!url || (url->scheme != "http" && url->scheme != "https")) return false;
  return std::any_of(game_origins_.begin(), game_origins_.end(),
                     [&](const base::HostAndPort& origin) { return IsExactlyHost(*url, origin); });
}

bool LoginNavigationPolicy::IsCancelledByCanonicalForm(const base::CanonicalUrl& url) const {
  if (Contains(url.path, kNewServerPath)) return true;
  if (IsOnHost(url, main_site_) && url.path.starts_with("/kefu/")) return true;
  if (IsOnHost(url, payment_)) return true;
  // On the game's own host the login browser shows the client pages only.
  return IsOnHost(url, game_) && !url.path.starts_with("/wd/");
}
