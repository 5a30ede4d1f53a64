#pragma once

#include <string>

// Gives every window of the program the product's icon from `icon_file` (the program folder's, read as
// any file from outside: bounded, regular files only). An icon that cannot be used is logged, and the
// windows then take the icon theme's `app_id`, where an installation has put it.
void UseProductIcon(const std::string& icon_file, const std::string& app_id);
