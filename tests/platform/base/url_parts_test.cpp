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

}  // namespace
}  // namespace base
