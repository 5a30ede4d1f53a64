#pragma once

#include <string>

#include "forms/launch_settings.h"

// Reads section "vorl" of the launch settings `file` (a config.ini, base::RunFolders says which). Any
// value that cannot be read is empty; each is at most 255 UTF-16 units. The file is only read.
LaunchSettings ReadLaunchSettings(const std::string& file);
