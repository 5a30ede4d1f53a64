#include "app/launch_settings_reader.h"

#include "base/private_profile.h"

namespace {
// The value buffer holds 256 characters with its terminator.
constexpr size_t kLongestValue = 255;
}  // namespace

LaunchSettings ReadLaunchSettings(const std::string& program_folder) {
  const std::string path = program_folder + "config.ini";
  LaunchSettings settings;
  settings.user_id = base::ReadPrivateProfileString(path, "vorl", "uid", kLongestValue);
  settings.second_id = base::ReadPrivateProfileString(path, "vorl", "filename", kLongestValue);
  settings.login_token = base::ReadPrivateProfileString(path, "vorl", "token", kLongestValue);
  return settings;
}
