#include "skin/skin_path.h"

#include <algorithm>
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
    if (part.empty() || part == ".") continue;
    if (part == "..") {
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

}  // namespace

std::optional<std::string> ResolveSkinPath(std::string_view theme_root, std::string_view folder,
                                           std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  if (IsSeparator(path[0])) {
    // Not relative: it must already lie under the theme root.
    std::vector<std::string_view> root_parts;
    if (!AddComponents(root_parts, theme_root) || !AddComponents(parts, path)) return std::nullopt;
    if (parts.size() <= root_parts.size()) return std::nullopt;
    for (size_t i = 0; i < root_parts.size(); ++i) {
      if (parts[i] != root_parts[i]) return std::nullopt;
    }
    return Join("/", parts);
  }
  if (!AddComponents(parts, folder) || !AddComponents(parts, path)) return std::nullopt;
  std::string root(theme_root);
  if (!root.empty() && !IsSeparator(root.back())) root += '/';
  return Join(std::move(root), parts);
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

}  // namespace skin
