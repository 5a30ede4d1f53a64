#pragma once

#include <string>

// The player's launch values, left beside the executable in "config.ini" by a launcher or the user.
struct LaunchSettings {
  std::string user_id;         // key "uid"
  std::string second_id;       // key "filename"
  std::string login_token;     // key "token"
};

// Reads section "vorl" of "config.ini" in `program_folder`. Any value that cannot be read is empty;
// each is at most 255 UTF-16 units. The file is only read.
LaunchSettings ReadLaunchSettings(const std::string& program_folder);
