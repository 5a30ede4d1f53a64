#include "forms/navigation_policy.h"

#include <gtest/gtest.h>

namespace {

const OperatorHosts kHosts{"www.op.test", "pay.op.test", "game.op.test:8443", {"s2.op.test:9000"}};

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
      {"https://www.op.test/?next=pay.op.test&m=game", V::kOpenGame},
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

TEST(LoginNavigationPolicy, GameWindowOpensOnlyOnTheOperatorsGameHosts) {
  using V = NavigationVerdict;
  const Case cases[] = {
      {"https://www.op.test/start?m=game|S1|Bob", V::kOpenGame},
      {"http://www.op.test/start?m=game", V::kOpenGame},
      {"https://www.op.test:443/start?m=game", V::kOpenGame},
      {"https://game.op.test:8443/wd/?m=game", V::kOpenGame},
      {"https://GAME.op.test.:8443/wd/?m=game", V::kOpenGame},
      {"https://s2.op.test:9000/play?m=game", V::kOpenGame},
      // Anyone else's content, whatever it is called.
      {"http://evil.test/x?m=game|Official|Login", V::kRefuseGame},
      {"http://evil.test/?next=www.op.test/&m=game", V::kRefuseGame},
      {"http://www.op.test.evil.test/?m=game", V::kRefuseGame},
      {"http://www.op.test@evil.test/?m=game", V::kRefuseGame},
      {"http://evil.test\\@www.op.test/?m=game", V::kRefuseGame},
      {"https://pay.op.test/?m=game", V::kRefuseGame},
      {"data:text/html,<title>m=game</title>", V::kRefuseGame},
      {"about:blank?m=game", V::kRefuseGame},
      {"javascript:location='//www.op.test/?m=game'", V::kRefuseGame},
      {"vorl-custom://www.op.test/?m=game", V::kRefuseGame},
      {"ftp://www.op.test/?m=game", V::kRefuseGame},
      {"m=game", V::kRefuseGame},
      // The port belongs to the host: another port on the same name is another server.
      {"https://game.op.test/wd/?m=game", V::kRefuseGame},
      {"https://game.op.test:8444/wd/?m=game", V::kRefuseGame},
      {"https://www.op.test:8443/?m=game", V::kRefuseGame},
      {"https://s2.op.test/?m=game", V::kRefuseGame},
  };
  LoginNavigationPolicy policy(kHosts);
  for (const Case& c : cases) EXPECT_EQ(policy.Check(c.address), c.verdict) << c.address;
}

}  // namespace
