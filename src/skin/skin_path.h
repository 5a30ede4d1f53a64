#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skin {

// The full path of a file a skin names, or nothing when the path would lead out of the theme root.
// `theme_root` ends in "/"; `folder` is the folder (relative to the theme root) that `path` is relative
// to: the window's skin folder for images, "" for layouts, includes and child-box files. Either
// separator is accepted and runs of separators count as one; "." and ".." are resolved as text, and a
// ".." that would climb above the theme root refuses the path. A path that is not relative is accepted
// only when it lies under the theme root. A path whose symlinks lead out of the theme root is refused
// as well (StaysInsideRoot). Paths in skins are outside input: refusing them keeps a skin from reading
// any file it likes.
std::optional<std::string> ResolveSkinPath(std::string_view theme_root, std::string_view folder,
                                           std::string_view path);

// Whether `path`, with every symlink on the way resolved, still lies inside `root` (resolved the same
// way). A theme is a folder anyone can unpack; a link in it to /etc or to the player's home would
// otherwise read as a skin file. Links that stay inside the root are fine. The part of the path that
// does not exist yet is judged by the part that does: opening it fails anyway. When the root itself
// does not exist, nothing under it can be read, and the answer is yes.
bool StaysInsideRoot(std::string_view root, std::string_view path);

// The theme root made from the resource folder and the theme, ending in "/". Backslashes, as the
// folder names have been written for Windows, become "/".
std::string JoinThemeRoot(std::string_view resource_folder, std::string_view theme);

std::string ToForwardSlashes(std::string path);

// The name of an image's version for desktops scaled to 200 %: "@2x" before the extension of the
// file's own name ("bk/start.png" -> "bk/start@2x.png"), or at its end when it has none.
std::string DoubleSizeImageName(std::string_view file);

}  // namespace skin
