#pragma once

#include <string>

namespace base {

// Makes `folder` (with any missing parents) and everything already in it the user's alone: folders
// 0700, everything else 0600, whatever the umask and whatever modes earlier runs or other programs
// left. Symlinks inside are neither followed nor changed, so a link cannot turn this onto files
// elsewhere. False when the folder cannot be made, or when what stands in its place is a link or a
// folder of another user's: nothing is then changed, and nothing should be kept there.
bool MakeFolderPrivate(const std::string& folder);

}  // namespace base
