#pragma once

#include <string>

// The player's launch values, left beside the executable in "config.ini" by a launcher or the user;
// the program reads them at start and hands them to the start window.
struct LaunchSettings {
  std::string user_id;         // key "uid"
  std::string second_id;       // key "filename"
  std::string login_token;     // key "token"
};
