#include "forms/navigation_policy.h"

#include <utility>

#include "build_config.h"

namespace {

constexpr std::string_view kGameMarker = "m=game";
constexpr std::string_view kNewServerPath = "mg/s/new_server/";

bool Contains(std::string_view text, std::string_view fragment) {
  return text.find(fragment) != std::string_view::npos;
}

}  // namespace

OperatorHosts OperatorHosts::FromBuild() {
  return {build_config::kOperatorHost, build_config::kPaymentHost, build_config::kGameHost};
}

LoginNavigationPolicy::LoginNavigationPolicy(OperatorHosts hosts)
    : hosts_(std::move(hosts)),
      service_pages_(hosts_.main_site + "/kefu/"),
      client_pages_(hosts_.game + "/wd/") {}

NavigationVerdict LoginNavigationPolicy::Check(std::string_view address) const {
  if (Contains(address, kGameMarker)) return NavigationVerdict::kOpenGame;
  if (Contains(address, kNewServerPath)) return NavigationVerdict::kCancel;
  if (Contains(address, service_pages_)) return NavigationVerdict::kCancel;
  if (Contains(address, hosts_.payment)) return NavigationVerdict::kCancel;
  if (Contains(address, hosts_.game)) {
    return Contains(address, client_pages_) ? NavigationVerdict::kProceed : NavigationVerdict::kCancel;
  }
  return NavigationVerdict::kProceed;
}
