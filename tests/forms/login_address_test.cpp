/*
 * Checks that the login address is the access address with uid, suid and token appended as given,
 * and that the build's own login address passes the login window's navigation policy.
 */
#include "forms/login_address.h"

#include <gtest/gtest.h>

#include "build_config.h"
#include "forms/navigation_policy.h"

namespace {

TEST(LoginAddress, AppendsTheLaunchValuesVerbatim) {
  const std::string access = "https://www.op.test/game/s/wdAccess/?name=vorl";
  EXPECT_EQ(ComposeLoginAddress(access, "u1", "s1", "t1"), access + "&uid=u1&suid=s1&token=t1");
  EXPECT_EQ(ComposeLoginAddress(access, "", "", ""), access + "&uid=&suid=&token=");
  // Non-ASCII text, spaces, '&' and '=' are not escaped, so a token of x&y=z adds a field.
  EXPECT_EQ(ComposeLoginAddress(access, "用户", "a b", "x&y=z"), access + "&uid=用户&suid=a b&token=x&y=z");
}

TEST(LoginAddress, TheBuildsLoginPageLoadsInTheLoginWindow) {
  LoginNavigationPolicy policy(OperatorHosts::FromBuild());
  EXPECT_EQ(policy.Check(ComposeLoginAddress(build_config::kAccessAddress, "u1", "s1", "t1"), {.client = true}),
            NavigationVerdict::kProceed);
  EXPECT_EQ(std::string(build_config::kAccessAddress),
            std::string(build_config::kOperatorScheme) + "://" + build_config::kOperatorHost +
                "/game/s/wdAccess/?name=vorl");
}

}  // namespace
