#pragma once

#include <string>

namespace base {

// The folder of the running executable, ending in "/". Every file the program ships beside itself is
// found from here, whatever the working folder.
const std::string& ProgramFolder();

}  // namespace base
