#include "forms/navigation_policy.h"

#include <gtest/gtest.h>

namespace {

const OperatorHosts kHosts{"www.op.test", "pay.op.test", "game.op.test:8443", {"s2.op.test:9000"}};
// The login page itself asks, as it does when it heads for the game.
const NavigationSource kLoginPage{"https://www.op.test/game/s/wdAccess/", "https://www.op.test/game/s/wdAccess/"};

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
    EXPECT_EQ(policy.Check(c.address, kLoginPage), c.verdict) << c.address;
  }
}

TEST(LoginNavigationPolicy, GameWindowOpensOnlyOnTheOperatorsGameHosts) {
  using V = NavigationVerdict;
  const Case cases[] = {
      {"https://www.op.test/start?m=game|S1|Bob", V::kOpenGame},
      // An https build never opens the game over http, on none of its hosts.
      {"http://www.op.test/start?m=game", V::kRefuseGame},
      {"http://game.op.test:8443/wd/?m=game", V::kRefuseGame},
      {"http://s2.op.test:9000/play?m=game", V::kRefuseGame},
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
  for (const Case& c : cases) EXPECT_EQ(policy.Check(c.address, kLoginPage), c.verdict) << c.address;
}

TEST(LoginNavigationPolicy, OnlyTheOperatorsOwnDocumentsOpenTheGame) {
  using V = NavigationVerdict;
  struct SourceCase {
    NavigationSource source;
    NavigationVerdict verdict;
  };
  const SourceCase cases[] = {
      // The client's own load of a marked address, and redirects of it, name no document.
      {{"", "", true}, V::kOpenGame},
      // The operator's documents, whichever of its hosts they are on, in whichever frame.
      {{"https://www.op.test/login", "https://www.op.test/login"}, V::kOpenGame},
      {{"https://game.op.test:8443/wd/frame.html", "https://www.op.test/login"}, V::kOpenGame},
      {{"https://s2.op.test:9000/", "https://www.op.test/login"}, V::kOpenGame},
      // The page the browser shows, wherever it is, and frames of its origin.
      {{"https://sso.partner.test/done", "https://sso.partner.test/start"}, V::kOpenGame},
      // Anyone else's frame inside the operator's page.
      {{"http://127.0.0.4:47810/", "https://www.op.test/login"}, V::kRefuseForeignGame},
      {{"https://ads.test/banner", "https://www.op.test/login"}, V::kRefuseForeignGame},
      {{"https://www.op.test.ads.test/", "https://www.op.test/login"}, V::kRefuseForeignGame},
      // The operator's host in another scheme or on another port is another origin.
      {{"http://www.op.test/login", "https://www.op.test/login"}, V::kRefuseForeignGame},
      {{"https://www.op.test:8443/", "https://www.op.test/login"}, V::kRefuseForeignGame},
      {{"https://sso.partner.test:444/", "https://sso.partner.test/start"}, V::kRefuseForeignGame},
      // A document that withholds its address may be anyone's.
      {{"", "https://www.op.test/login"}, V::kRefuseForeignGame},
      {{"not an address", "https://www.op.test/login"}, V::kRefuseForeignGame},
      {{"data:text/html,x", "data:text/html,x"}, V::kRefuseForeignGame},
  };
  LoginNavigationPolicy policy(kHosts);
  for (const SourceCase& c : cases) {
    EXPECT_EQ(policy.Check("https://www.op.test/start?m=game|S1|Bob", c.source), c.verdict)
        << "asked by " << c.source.document << " in " << c.source.page;
  }
  // Who asked never matters for an address that is not the game's.
  EXPECT_EQ(policy.Check("https://elsewhere.test/news", {"https://ads.test/", "https://www.op.test/"}), V::kProceed);
  EXPECT_EQ(policy.Check("https://pay.op.test/order", kLoginPage), V::kCancel);
}

// Hosts as the demo build names them, with ports, on loopback.
const OperatorHosts kLoopbackHosts{"127.0.0.1:47810", "127.0.0.2:47810", "127.0.0.3:47810", {}, "http"};
const NavigationSource kLoopbackLoginPage{"http://127.0.0.1:47810/game/s/wdAccess/", "http://127.0.0.1:47810/"};

TEST(LoginNavigationPolicy, RefusedAddressesAreRefusedInEverySpelling) {
  const char* const refused[] = {
      // The payment host.
      "http://127.0.0.2:47810/order",
      "http://[::ffff:127.0.0.2]:47810/order",
      "http://[::ffff:7f00:2]:47810/order",
      "http://[0:0:0:0:0:ffff:7f00:2]:47810/order",
      "http://2130706434:47810/order",
      "http://127.0.0.2.:47810/order",
      "http://127.0.0.2:047810/order",
      // The service pages on the main site.
      "http://127.0.0.1:47810/kefu/",
      "http://127.0.0.1:47810//kefu/",
      "http://127.0.0.1:47810/%6Befu/",
      "http://127.0.0.1:47810/a/../kefu/",
      "http://127.0.0.1:47810/./kefu/index",
      "http://[::ffff:7f00:1]:47810/kefu/",
      "http://127.0.0.1:47810\\kefu\\",
      // The new-server pages, anywhere.
      "http://127.0.0.1:47810/mg/s//new_server/",
      "http://127.0.0.1:47810/mg/s/new%5Fserver/",
      // The game host outside its client pages, also when the query names them.
      "http://127.0.0.3:47810/",
      "http://127.0.0.3:47810/?next=127.0.0.3:47810/wd/",
      "http://127.0.0.3:47810/x#127.0.0.3:47810/wd/",
      "http://127.0.0.3:47810/wd/../admin",
      "http://127.0.0.3:47810/%77d/../admin?127.0.0.3:47810/wd/",
      "http://[::ffff:127.0.0.3]:47810/admin",
  };
  LoginNavigationPolicy policy(kLoopbackHosts);
  for (const char* address : refused) {
    EXPECT_EQ(policy.Check(address, kLoopbackLoginPage), NavigationVerdict::kCancel) << address;
  }

  // Names without a port stand for the host on any port, as the plain-text rules read them.
  LoginNavigationPolicy named(kHosts);
  for (const char* address : {"https://PAY.op.test/", "https://pay.op.test.:8443/", "http://WWW.op.test:8080//kefu/",
                              "https://Game.Op.Test:8443/", "https://game.op.test:8443/a?x=game.op.test:8443/wd/"}) {
    EXPECT_EQ(named.Check(address, kLoginPage), NavigationVerdict::kCancel) << address;
  }
}

TEST(LoginNavigationPolicy, LoginAndOrdinaryPagesStillLoad) {
  const char* const loading[] = {
      "http://127.0.0.1:47810/game/s/wdAccess/?name=vorl&uid=u1&suid=s1&token=t1",
      "http://[::ffff:7f00:1]:47810/game/s/wdAccess/?name=vorl&uid=u1&suid=s1&token=t1",
      "http://127.0.0.1:47810/kefu",
      "http://127.0.0.1:47810/news/kefu/",
      "http://127.0.0.1:47811/kefu/",
      "http://127.0.0.2:47811/order",
      "http://127.0.0.3:47810/wd/index.html",
      "http://127.0.0.3:47810/wd/./a/../index.html",
      "http://127.0.0.3:47811/admin",
      "https://elsewhere.test/news",
      "about:blank",
      "data:text/html,hello",
  };
  LoginNavigationPolicy policy(kLoopbackHosts);
  for (const char* address : loading) {
    EXPECT_EQ(policy.Check(address, kLoopbackLoginPage), NavigationVerdict::kProceed) << address;
  }
}

}  // namespace
