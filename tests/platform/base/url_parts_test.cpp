#include "base/url_parts.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SplitUrl, CutsEveryPartAsWritten) {
  auto parts = SplitUrl("HTTP://user:pw@[::ffff:7f00:2]:8080//a/%6Befu/?x=1&m=game#frag?");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "HTTP");
  EXPECT_TRUE(parts->has_authority);
  EXPECT_EQ(parts->userinfo, "user:pw");
  EXPECT_EQ(parts->host, "[::ffff:7f00:2]");
  EXPECT_EQ(parts->port, "8080");
  EXPECT_EQ(parts->path, "//a/%6Befu/");
  EXPECT_EQ(parts->query, "x=1&m=game");
  EXPECT_EQ(parts->fragment, "frag?");
}

TEST(SplitUrl, AddressesWithoutAuthorityOrParts) {
  auto data = SplitUrl("data:text/html,<p>a?b");
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->has_authority);
  EXPECT_EQ(data->path, "text/html,<p>a");
  EXPECT_EQ(data->query, "b");

  auto bare = SplitUrl("https://host");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->host, "host");
  EXPECT_EQ(bare->path, "");
  EXPECT_FALSE(bare->query);
  EXPECT_FALSE(bare->fragment);

  auto empty_query = SplitUrl("http://h/p?#");
  ASSERT_TRUE(empty_query);
  EXPECT_EQ(empty_query->query, "");
  EXPECT_EQ(empty_query->fragment, "");
}

TEST(SplitUrl, RefusesTextWithoutScheme) {
  for (const char* text : {"", ":x", "1http://h/", "/path?q", "ht tp://h/", "host"}) {
    EXPECT_FALSE(SplitUrl(text)) << text;
  }
}

TEST(CanonicalizeUrl, EverySpellingOfAHostAndPathReadsTheSame) {
  struct Case {
    const char* address;
    const char* host;
    int port;  // -1: none beyond the scheme's default
    const char* path;
  };
  const Case cases[] = {
      {"HTTP://Pay.Op.Test./x", "pay.op.test", -1, "/x"},
      {"http://pay.op.test:80/x", "pay.op.test", -1, "/x"},
      {"https://pay.op.test:80/x", "pay.op.test", 80, "/x"},
      {"https://pay.op.test:0443", "pay.op.test", -1, ""},
      {"http://p%61y.op.test:/", "pay.op.test", -1, "/"},
      {"http://[::ffff:127.0.0.2]:47810/", "127.0.0.2", 47810, "/"},
      {"http://[::ffff:7f00:2]:47810/", "127.0.0.2", 47810, "/"},
      {"http://[0:0:0:0:0:FFFF:7F00:0002]/", "127.0.0.2", -1, "/"},
      {"http://[::1]/", "[::1]", -1, "/"},
      {"http://[0:0::1]/", "[::1]", -1, "/"},
      {"http://[fe80::1%25eth0]/", "[fe80::1%eth0]", -1, "/"},
      {"http://2130706434/", "127.0.0.2", -1, "/"},
      {"http://0x7f.0.0.2/", "127.0.0.2", -1, "/"},
      {"http://127.2/", "127.0.0.2", -1, "/"},
      {"http://1.2.3.4.5/", "1.2.3.4.5", -1, "/"},
      {"http://user:pw@www.op.test/", "www.op.test", -1, "/"},
      {"http://evil.test\\@www.op.test/", "evil.test", -1, "/@www.op.test/"},
      {"http:\\\\www.op.test\\kefu\\", "www.op.test", -1, "/kefu/"},
      {"http:www.op.test/a", "www.op.test", -1, "/a"},
      {" \thttp://www.op.\ntest/a\r\n", "www.op.test", -1, "/a"},
      {"http://www.op.test//kefu/", "www.op.test", -1, "/kefu/"},
      {"http://www.op.test/%6Befu/", "www.op.test", -1, "/kefu/"},
      {"http://www.op.test/a/../kefu/", "www.op.test", -1, "/kefu/"},
      {"http://www.op.test/a/%2e%2E/./kefu/.", "www.op.test", -1, "/kefu/"},
      {"http://www.op.test/../../kefu", "www.op.test", -1, "/kefu"},
      {"http://www.op.test/a%2Fb%zz%4", "www.op.test", -1, "/a/b%zz%4"},
      {"http://www.op.test/wd/..?x=/wd/", "www.op.test", -1, "/"},
      {"data:text/html,a//b", "", -1, "text/html,a/b"},
  };
  for (const Case& c : cases) {
    std::optional<CanonicalUrl> url = CanonicalizeUrl(c.address);
    ASSERT_TRUE(url) << c.address;
    EXPECT_EQ(url->authority.host, c.host) << c.address;
    EXPECT_EQ(url->authority.port, c.port < 0 ? std::nullopt : std::optional<uint16_t>(c.port)) << c.address;
    EXPECT_EQ(url->path, c.path) << c.address;
  }
}

TEST(CanonicalizeUrl, RefusesWhatIsNoAddress) {
  for (const char* text : {"", "no scheme", "http://h:65536/", "http://h:8o/", "http://h:-1/"}) {
    EXPECT_FALSE(CanonicalizeUrl(text)) << text;
  }
}

TEST(ParseHostAndPort, BuildHostsInTheSameForm) {
  EXPECT_EQ(ParseHostAndPort("127.0.0.2:47810")->host, "127.0.0.2");
  EXPECT_EQ(ParseHostAndPort("127.0.0.2:47810")->port, 47810);
  EXPECT_EQ(ParseHostAndPort("[::FFFF:7f00:2]")->host, "127.0.0.2");
  EXPECT_EQ(ParseHostAndPort("Game.Op.Test")->port, std::nullopt);
  EXPECT_FALSE(ParseHostAndPort("game.op.test:99999"));
}

TEST(IsWebAddress, OnlyHttpAndHttpsInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"http://a.test/", true},      {"HTTPS://a.test/", true},  {"hTtP:x", true},
      {"https", false},              {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"httpx://a.test", false}, {" http://a.test", false},
      {"ftp://a.test", false},       {"", false},
      {"data:text/html,http://a.test", false}, {"about:blank", false},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(IsWebAddress(address), expected) << address;
}

TEST(AddressForLog, KeepsNoSecretOfTheAddress) {
  struct Case {
    const char* what;
    const char* address;
    const char* logged;
  };
  const Case cases[] = {
      {"query and fragment", "http://127.0.0.1:47810/game/s/wdAccess/?name=vorl&token=SECRET#SECRET",
       "http://127.0.0.1:47810/game/s/wdAccess/"},
      {"user and password", "https://me:SECRET@host/p", "https://host/p"},
      {"no scheme", "/relative?token=SECRET", "/relative"},
      {"fragment only", "about:blank#SECRET", "about:blank"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressForLog(c.address), c.logged) << c.what;
}

TEST(AddressForLog, CutsLongAddressesOnACharacterBoundary) {
  std::string path(198, 'a');
  std::string logged = AddressForLog("data:" + path + "中中");
  EXPECT_LE(logged.size(), 200u + sizeof("…"));
  EXPECT_TRUE(logged.ends_with("…"));
  // "data:" and 195 letters fill the 200 bytes; no piece of the three-byte character is kept.
  EXPECT_EQ(logged, "data:" + std::string(195, 'a') + "…");

  std::string wide = "data:" + std::string(194, 'a') + "中中";  // the first character ends at byte 202
  EXPECT_EQ(AddressForLog(wide), "data:" + std::string(194, 'a') + "…");
}

TEST(TextForLog, AddressesInFreeTextLoseTheirSecrets) {
  struct Case {
    const char* name;
    const char* text;
    const char* kept;
  } cases[] = {
      {"no address", "Unable to connect", "Unable to connect"},
      {"whole text", "http://h/login?token=SECRET", "http://h/login"},
      {"inside a sentence", "Load of 'https://u:pw@h:81/p?uid=1#t' failed: refused",
       "Load of 'https://h:81/p' failed: refused"},
      {"two addresses", "from http://a/?x=SECRET to ws://b/#SECRET.", "from http://a/ to ws://b/"},
      {"glued to other text", "url=http://h/?token=SECRET", "url=http://h/"},
      {"no scheme before the mark", "odd ://h/?token=x", "odd ://h/?token=x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextForLog(c.text), c.kept) << c.name;
}

}  // namespace
}  // namespace base
