/*
 * Holds the process-wide skin tables and fills them from a theme's global resource file and a
 * language strings file. Load builds both paths from the resource folder and hands them to
 * LoadFrom. LoadFrom clears every table, gives the theme root a trailing separator, then reads
 * global.xml through the layout reader and the strings through LanguageTable. Each path asked for
 * is noted, and FilesAsked merges those with the child-box cache's paths.
 */
#include "skin/global_resources.h"

#include "skin/child_box_files.h"
#include "skin/skin_path.h"

namespace skin {

GlobalResources::GlobalResources() : child_box_files_(std::make_unique<internal::ChildBoxFiles>()) {}
GlobalResources::~GlobalResources() = default;

LoadReport GlobalResources::Load(std::string_view resource_folder, std::string_view theme,
                                 std::string_view language) {
  std::string language_file(resource_folder);
  // No separator is added between folder and language: for example, "res/" and "en" give
  // "res/en/gdstrings.ini".
  language_file.append(language).append("/gdstrings.ini");
  language_file = ToForwardSlashes(std::move(language_file));
  // The strings file is held to the resource folder as skin files are to their theme.
  bool language_inside = StaysInsideRoot(resource_folder, language_file);
  // An empty name makes LoadFrom read no strings file at all.
  return LoadFrom(JoinThemeRoot(resource_folder, theme), language_inside ? language_file : "");
}

LoadReport GlobalResources::LoadFrom(std::string theme_root, const std::string& language_file) {
  Clear();
  // File names are appended directly to the root, so it needs a trailing separator: "skins/blue"
  // becomes "skins/blue/", then "skins/blue/global.xml".
  if (theme_root.empty() || (theme_root.back() != '/' && theme_root.back() != '\\')) theme_root += '/';
  theme_root_ = std::move(theme_root);
  LoadReport report = ReadResourceFile(theme_root_ + "global.xml");
  if (!language_file.empty()) {
    NoteFileAsked(language_file);
    report.language_loaded = language_.Load(language_file);
  }
  return report;
}

std::set<std::string> GlobalResources::FilesAsked() const {
  std::set<std::string> files = files_asked_;
  for (const std::string& path : child_box_files_->Paths()) files.insert(path);
  return files;
}

LoadReport GlobalResources::ReadResourceFile(const std::string& path) {
  BuildReport read = internal::ReadResourceFile(*this, path);
  LoadReport report;
  report.global = std::move(read.status);
  report.problems = std::move(read.problems);
  return report;
}

void GlobalResources::Clear() {
  theme_root_.clear();
  fonts_.clear();
  font_index_.clear();
  default_font_id_.clear();
  colors_.clear();
  classes_.Clear();
  default_text_color_ = kDefaultTextColorName;
  default_disabled_text_color_ = kDefaultDisabledTextColorName;
  language_.Clear();
  child_box_files_->Clear();
  files_asked_.clear();
}

const Font* GlobalResources::FindFont(std::string_view id) const {
  // An empty id falls back to the default font id. If that is empty too, the result is nullptr,
  // since AddFont never stores an empty id.
  if (id.empty()) id = default_font_id_;
  auto it = font_index_.find(id);
  return it == font_index_.end() ? nullptr : &fonts_[it->second];
}

void GlobalResources::AddFont(Font font, bool make_default) {
  // For example, a third font without an id gets the id "2".
  if (font.id.empty()) font.id = std::to_string(fonts_.size());
  if (make_default) default_font_id_ = font.id;
  // The default is set before the duplicate check. A repeated id with make_default therefore still
  // makes that id the default, and the id still refers to the first font stored under it.
  if (font_index_.contains(font.id)) return;
  font_index_.emplace(font.id, fonts_.size());
  fonts_.push_back(std::move(font));
}

uint32_t GlobalResources::Color(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? 0 : it->second;
}

}  // namespace skin
