#pragma once

#include <string>
#include <string_view>

// What the login browser does with an address it is about to load.
enum class NavigationVerdict {
  kProceed,
  kCancel,
  kOpenGame,  // cancel here, and open the game window on this address
};

// The operator's hosts as the build names them ("host" or "host:port").
struct OperatorHosts {
  std::string main_site;
  std::string payment;
  std::string game;

  static OperatorHosts FromBuild();
};

// The login browser's address rules. The whole address is searched as plain text, never parsed, so a
// redirect, a sub-frame or a query that merely mentions a fragment meets the same rules; the first rule
// that matches decides.
class LoginNavigationPolicy {
 public:
  explicit LoginNavigationPolicy(OperatorHosts hosts);

  NavigationVerdict Check(std::string_view address) const;

 private:
  OperatorHosts hosts_;
  std::string service_pages_;  // main site + "/kefu/"
  std::string client_pages_;   // game host + "/wd/"
};
