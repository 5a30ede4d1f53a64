#pragma once

#include <string>

namespace base {

// Makes `folder` (with any missing parents) and everything already in it the user's alone: folders
// 0700, everything else 0600, whatever the umask and whatever modes earlier runs or other programs
// left. Symlinks inside are removed, never followed: whatever is kept there is written through its
// own name, and a link planted in the place of a file or folder the program writes later would send
// those writes elsewhere. False when the folder cannot be made, or when what stands in its place is a
// link or a folder of another user's: nothing is then changed, and nothing should be kept there.
bool MakeFolderPrivate(const std::string& folder);

// Removes `folder` and everything in it without following a link: a link inside goes, its target
// stays. False when something could not be removed; nothing is done when `folder` itself is a link.
bool RemoveFolderTree(const std::string& folder);

}  // namespace base
