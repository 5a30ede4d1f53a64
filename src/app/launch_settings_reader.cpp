/*
 * Reads the launch values uid, filename and token from section "vorl" of the given settings file,
 * one base::ReadPrivateProfileString call each, all three capped at the same 255 characters.
 */
#include "app/launch_settings_reader.h"

#include "base/private_profile.h"

namespace {
// The value buffer holds 256 characters with its terminator.
constexpr size_t kLongestValue = 255;
}  // namespace

LaunchSettings ReadLaunchSettings(const std::string& file) {
  LaunchSettings settings;
  settings.user_id = base::ReadPrivateProfileString(file, "vorl", "uid", kLongestValue);
  settings.second_id = base::ReadPrivateProfileString(file, "vorl", "filename", kLongestValue);
  settings.login_token = base::ReadPrivateProfileString(file, "vorl", "token", kLongestValue);
  return settings;
}
