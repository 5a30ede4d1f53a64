#include "forms/navigation_policy.h"

#include <gtest/gtest.h>

namespace {

const OperatorHosts kHosts{"www.op.test", "pay.op.test", "game.op.test:8443"};

struct Case {
  const char* address;
  NavigationVerdict verdict;
};

TEST(LoginNavigationPolicy, FirstMatchingRuleDecides) {
  using V = NavigationVerdict;
  const Case cases[] = {
      // The login page itself and ordinary pages load.
      {"https://www.op.test/game/s/wdAccess/?name=vorl&uid=u1&suid=s1&token=t1", V::kProceed},
      {"https://elsewhere.test/news", V::kProceed},
      {"about:blank", V::kProceed},
      // The game marker wins over every other rule, wherever it stands; its case matters.
      {"https://game.op.test:8443/play?m=game|S1|Bob", V::kOpenGame},
      {"https://pay.op.test/?next=x&m=game", V::kOpenGame},
      {"https://www.op.test/?m=GAME", V::kProceed},
      // New-server, service and payment pages never load in the login window.
      {"https://www.op.test/mg/s/new_server/?id=3", V::kCancel},
      {"https://www.op.test/kefu/index", V::kCancel},
      {"https://www.op.test/kefu", V::kProceed},
      {"https://pay.op.test/order", V::kCancel},
      {"https://other.test/?return=pay.op.test", V::kCancel},
      // On the game's own host only the client pages under /wd/ load; the port is part of the host.
      {"https://game.op.test:8443/", V::kCancel},
      {"https://game.op.test:8443/wd/index.html", V::kProceed},
      {"https://game.op.test:8443/wdx/", V::kCancel},
      {"https://game.op.test/wd/", V::kProceed},
  };
  LoginNavigationPolicy policy(kHosts);
  for (const Case& c : cases) {
    EXPECT_EQ(policy.Check(c.address), c.verdict) << c.address;
  }
}

}  // namespace
