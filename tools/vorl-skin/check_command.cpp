#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "commands.h"
#include "skin/image_description.h"
#include "skin/language_table.h"
#include "skin/skin_path.h"
#include "skin/xml_document.h"
#include "theme_session.h"
#include "ui/image_data.h"

namespace vorl_skin {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Every image file a built layout names, once, as written, with its full path (nothing when the path
// leads out of the theme root). Image paths are relative to the layout's folder.
std::map<std::string, std::optional<std::string>> NamedImages(const std::string& theme_root, const std::string& layout,
                                                              const BuiltLayout& built) {
  size_t slash = layout.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : layout.substr(0, slash);
  std::map<std::string, std::optional<std::string>> images;
  auto add = [&](const Attributes& attributes) {
    for (const auto& [name, value] : attributes) {
      if (!name.ends_with("image")) continue;
      std::string file = skin::ParseImageDescription(value).file;
      if (file.empty()) continue;
      images.emplace(file, skin::ResolveSkinPath(theme_root, folder, file));
    }
  };
  add(built.context.window_attributes());
  std::function<void(const skin::RecordingControl&)> walk = [&](const skin::RecordingControl& control) {
    add(control.attributes());
    for (const auto& child : control.children()) walk(*child);
  };
  if (built.root()) walk(*built.root());
  return images;
}

// Why the "@2x" version beside `path` (decoded as `plain`) would be passed over on a scaled desktop, or
// "" when it would be used or there is none.
std::string DoubleSizeProblem(const std::string& theme_root, const std::string& path, const ui::ImageData& plain) {
  const std::string doubled = skin::DoubleSizeImageName(path);
  struct stat info {};
  if (lstat(doubled.c_str(), &info) != 0) return {};
  if (!skin::StaysInsideRoot(theme_root, doubled)) return "Path leads out of the theme folder";
  auto decoded = ui::ImageData::Decode(doubled);
  if (!decoded.ok()) return decoded.error().text;
  const ui::ImageData& image = *decoded.value();
  if (image.width() == 2 * plain.width() && image.height() == 2 * plain.height()) return {};
  return std::to_string(image.width()) + "x" + std::to_string(image.height()) + " px, not twice the " +
         std::to_string(plain.width()) + "x" + std::to_string(plain.height()) + " px of " + path;
}

}  // namespace

int RunCheck(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() < 2) {
    err << "usage: vorl-skin check THEME_ROOT FILE...\n";
    return 2;
  }
  const std::string theme_root = ThemeRootArgument(arguments[0]);
  skin::GlobalResources globals;
  // As at start-up, so that layouts see the theme's global classes; its errors are reported only when
  // the file is named.
  globals.LoadFrom(theme_root, "");

  bool failed = false;
  auto report = [&](const skin::Error& error) {
    out << error.Describe() << "\n";
    failed = true;
  };
  auto report_text = [&](const std::string& file, const char* text) {
    skin::Error error;
    error.file = file;
    error.text = text;
    report(error);
  };

  std::set<std::string> warned;  // a file included or named several times is warned about once
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& file = arguments[i];
    // Strings files live beside the themes, not in them.
    if (file.ends_with(".ini")) {
      skin::LanguageTable strings;
      if (!strings.Load(file)) report_text(file, "Error opening file");
      continue;
    }
    std::string relative = ThemeRelativePath(theme_root, file);
    std::optional<std::string> full = skin::ResolveSkinPath(theme_root, "", relative);
    if (!full) {
      report_text(file, "Path leads out of the theme folder");
      continue;
    }
    skin::Result<skin::XmlDocument> parsed = skin::LoadSkinFile(*full);
    if (!parsed.ok()) {
      report(parsed.error());
      continue;
    }
    if (parsed->root().name() == "Global") {
      skin::LoadReport global = globals.ReadResourceFile(*full);
      if (!global.global.ok()) report(global.global.error());
      for (const skin::Error& problem : global.problems) report(problem);
      continue;
    }
    std::unique_ptr<BuiltLayout> layout = BuildLayout(globals, relative);
    if (!layout->result.root.ok()) report(layout->result.root.error());
    for (const skin::Error& problem : layout->problems) report(problem);
    // Warnings go beside the verdict, not into it: the client builds such a window all the same.
    for (skin::Error warning : layout->warnings) {
      warning.text.insert(0, "warning: ");
      std::string line = warning.Describe();
      if (warned.insert(line).second) err << line << "\n";
    }
    // An image that is there but would not be shown: over the kit's bounds, not an image, not a file.
    // The check decodes it as the kit would.
    for (const auto& [written, image] : NamedImages(theme_root, relative, *layout)) {
      struct stat info {};
      if (!image) {
        report_text(written, "Path leads out of the theme folder");
      } else if (lstat(image->c_str(), &info) == 0) {
        auto decoded = ui::ImageData::Decode(*image);
        if (!decoded.ok()) {
          report_text(*image, decoded.error().text.c_str());
        } else if (std::string problem = DoubleSizeProblem(theme_root, *image, *decoded.value()); !problem.empty()) {
          report_text(skin::DoubleSizeImageName(*image), problem.c_str());
        }
      }
    }
  }
  if (!failed) out << "ok\n";
  return failed ? 1 : 0;
}

}  // namespace vorl_skin
