/*
 * Resolves file names from skins into full paths under a theme root, first as text and then
 * against the file system. AddComponents normalises a path into a stack of components and Join
 * writes them back with '/'. ResolveSkinPath combines the two with the theme root, then
 * StaysInsideRoot follows symlinks with realpath to check that the result still lies under the
 * resolved root. The remaining helpers turn backslashes into slashes and build the @2x image name.
 */
#include "skin/skin_path.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace skin {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Adds the components of `path` to `parts`, resolving "." and ".."; false when ".." climbs above the
// start.
bool AddComponents(std::vector<std::string_view>& parts, std::string_view path) {
  size_t p = 0;
  while (p < path.size()) {
    while (p < path.size() && IsSeparator(path[p])) ++p;
    size_t start = p;
    while (p < path.size() && !IsSeparator(path[p])) ++p;
    std::string_view part = path.substr(start, p - start);
    // Runs of separators yield empty parts, which are skipped here. For example, "a//./b/../c"
    // leaves {a, c}.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing left to pop would climb above the start. For example, "a/../../b"
      // fails at its second "..".
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  return true;
}

std::string Join(std::string prefix, const std::vector<std::string_view>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) prefix += '/';
    prefix += parts[i];
  }
  return prefix;
}

// The path with every symlink resolved, or nothing (errno tells why).
std::optional<std::string> RealPath(const std::string& path) {
  // realpath given a null buffer allocates its result with malloc, so free is the matching
  // release.
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

bool StaysInsideRoot(std::string_view root, std::string_view path) {
  std::optional<std::string> real_root = RealPath(std::string(root));
  // When the root cannot be resolved, or it resolves to "/", every path is accepted.
  if (!real_root || *real_root == "/") return true;
  std::string existing(path);
  std::optional<std::string> real;
  // Cuts off trailing components until an existing prefix resolves, and only while errno says a
  // component is missing or is not a folder. For example, root/new/file.xml with only root present
  // resolves to root itself, which passes.
  while (!(real = RealPath(existing))) {
    // A link loop, a name too long, a folder we may not enter: nothing to judge by, so no.
    if (errno != ENOENT && errno != ENOTDIR) return false;
    while (!existing.empty() && IsSeparator(existing.back())) existing.pop_back();
    size_t cut = existing.find_last_of("/\\");
    // No separator left, or only the leading one, means no existing ancestor was found.
    if (cut == std::string::npos || cut == 0) return false;
    existing.resize(cut);
  }
  // The '/' check keeps a sibling such as /themes/blue2 from passing for the root /themes/blue.
  // The index is in range because an equal-length match was already handled by the first test.
  return *real == *real_root || (real->starts_with(*real_root) && (*real)[real_root->size()] == '/');
}

std::optional<std::string> ResolveSkinPath(std::string_view theme_root, std::string_view folder,
                                           std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  if (IsSeparator(path[0])) {
    // Not relative: it must already lie under the theme root.
    std::vector<std::string_view> root_parts;
    if (!AddComponents(root_parts, theme_root) || !AddComponents(parts, path)) return std::nullopt;
    // The path must name something below the root, not the root itself or one of its ancestors.
    if (parts.size() <= root_parts.size()) return std::nullopt;
    for (size_t i = 0; i < root_parts.size(); ++i) {
      if (parts[i] != root_parts[i]) return std::nullopt;
    }
    // With the prefix "/", the parts {themes, blue, x.xml} become "/themes/blue/x.xml".
    std::string full = Join("/", parts);
    if (!StaysInsideRoot(theme_root, full)) return std::nullopt;
    return full;
  }
  // folder and path share one stack, so a ".." in path may leave the folder but not the theme
  // root. For example, folder "skin" with "../layout.xml" gives {layout.xml}.
  if (!AddComponents(parts, folder) || !AddComponents(parts, path)) return std::nullopt;
  std::string root(theme_root);
  if (!root.empty() && !IsSeparator(root.back())) root += '/';
  std::string full = Join(std::move(root), parts);
  if (!StaysInsideRoot(theme_root, full)) return std::nullopt;
  return full;
}

std::string JoinThemeRoot(std::string_view resource_folder, std::string_view theme) {
  std::string root = ToForwardSlashes(std::string(resource_folder) + std::string(theme));
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

std::string ToForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string DoubleSizeImageName(std::string_view file) {
  size_t name = file.find_last_of("/\\");
  name = name == std::string_view::npos ? 0 : name + 1;
  // rfind searches the whole path and may find a dot in a folder name; the test against the name
  // start rejects it. For example, "bk.v1/start" becomes "bk.v1/start@2x".
  size_t dot = file.rfind('.');
  // A dot that starts the name (".png") is the name, not an extension.
  if (dot == std::string_view::npos || dot <= name) dot = file.size();
  return std::string(file.substr(0, dot)) + "@2x" + std::string(file.substr(dot));
}

}  // namespace skin
