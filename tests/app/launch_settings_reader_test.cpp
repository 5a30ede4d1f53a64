/*
 * Checks that ReadLaunchSettings leaves all three fields empty when config.ini is absent, and
 * otherwise takes Uid, filename and token from section [Vorl] only, trimming the spaces around "="
 * and dropping the quotes around a value.
 */
#include "app/launch_settings_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/files.h"

namespace {

TEST(LaunchSettings, ReadsTheThreeKeysOfSectionVorl) {
  test_support::TempFolder temp("vorl-launch");
  const std::string& folder = temp.path();

  LaunchSettings none = ReadLaunchSettings(folder + "config.ini");
  EXPECT_EQ(none.user_id + none.second_id + none.login_token, "") << "no config.ini: all empty";

  // The [other] section's token comes first in the file, so a reader that ignored sections would
  // return "wrong" for login_token.
  std::ofstream(folder + "config.ini") << "; written by the launcher\n[other]\ntoken=wrong\n"
                                       << "[Vorl]\nUid = u1\nfilename=s1\ntoken=\"t 1\"\n";
  LaunchSettings settings = ReadLaunchSettings(folder + "config.ini");
  EXPECT_EQ(settings.user_id, "u1");
  EXPECT_EQ(settings.second_id, "s1");
  EXPECT_EQ(settings.login_token, "t 1");
}

}  // namespace
