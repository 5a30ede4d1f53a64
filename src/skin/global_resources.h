#pragma once

// The process-wide skin tables: theme root, fonts, colours, global classes, default text colour names,
// language strings and the parsed child-box files. One object holds them all; kit start-up fills it
// and shutdown clears it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "skin/class_table.h"
#include "skin/result.h"
#include "skin/language_table.h"

namespace skin {

struct Font {
  std::string id;
  // As written, at most 31 characters. "system" stands for the desktop's UI face (one with CJK
  // glyphs); the kit maps it, since only it knows the desktop's fonts.
  std::string face;
  int size = 12;  // character height in pixels
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

inline constexpr std::string_view kDefaultTextColorName = "textdefaultcolor";
inline constexpr std::string_view kDefaultDisabledTextColorName = "textdefaultdisablecolor";

namespace internal {
class ChildBoxFiles;
}

// What start-up met; the kit goes on in every case, the vorl-skin tool reports it.
struct LoadReport {
  Status global;                // not ok: the global resource file could not be read or parsed
  std::vector<Error> problems;  // included files left out
  bool language_loaded = false;
};

class GlobalResources {
 public:
  GlobalResources();
  ~GlobalResources();
  GlobalResources(const GlobalResources&) = delete;
  GlobalResources& operator=(const GlobalResources&) = delete;

  // Kit start-up: theme root = resource folder + theme (+ "/"), then "global.xml" under it, then the
  // language strings file resource folder + language + "/gdstrings.ini". Clears the tables first.
  // Neither file is required: a missing or broken one leaves its tables empty.
  LoadReport Load(std::string_view resource_folder, std::string_view theme, std::string_view language);
  // The same with the theme root and the language file named directly (the vorl-skin tool); an empty
  // `language_file` reads no language file.
  LoadReport LoadFrom(std::string theme_root, const std::string& language_file);
  void Clear();
  // Reads one more file in the global resource format into the tables, without clearing them.
  LoadReport ReadResourceFile(const std::string& path);

  const std::string& theme_root() const { return theme_root_; }

  // Fonts in the order they were added; the first font with an id stays.
  const std::vector<Font>& fonts() const { return fonts_; }
  // An empty id means the default font id; nullptr when not defined.
  const Font* FindFont(std::string_view id) const;
  const std::string& default_font_id() const { return default_font_id_; }
  // Adds the font unless its id is taken (an empty id becomes the number of fonts so far); with
  // `make_default` its id becomes the default font id even then.
  void AddFont(Font font, bool make_default);

  // 0 (draws nothing) for a name that is not defined.
  uint32_t Color(std::string_view name) const;
  void SetColor(std::string name, uint32_t argb) { colors_[std::move(name)] = argb; }
  const std::map<std::string, uint32_t, std::less<>>& colors() const { return colors_; }

  const ClassTable& classes() const { return classes_; }
  ClassTable& classes() { return classes_; }

  const std::string& default_text_color() const { return default_text_color_; }
  const std::string& default_disabled_text_color() const { return default_disabled_text_color_; }
  void set_default_text_color(std::string_view name) { default_text_color_ = name; }
  void set_default_disabled_text_color(std::string_view name) { default_disabled_text_color_ = name; }

  // Language text for a key, escapes replaced; empty for an unknown key.
  const std::string& LanguageText(std::string_view key) const { return language_.Text(key); }
  const LanguageTable& language() const { return language_; }
  LanguageTable& language() { return language_; }

  // The reader's cache of child-box files (parsed once per process).
  internal::ChildBoxFiles& child_box_files() { return *child_box_files_; }

  // Every skin file the reader was asked for since the tables were last cleared, read or not (one
  // missing now may be made later): the global resource file, layouts, included and child-box files,
  // the strings file. What a tool that rebuilds a skin when it changes watches.
  std::set<std::string> FilesAsked() const;
  void NoteFileAsked(const std::string& path) { files_asked_.insert(path); }

 private:
  std::string theme_root_;
  std::vector<Font> fonts_;
  std::map<std::string, size_t, std::less<>> font_index_;
  std::string default_font_id_;
  std::map<std::string, uint32_t, std::less<>> colors_;
  ClassTable classes_;
  std::string default_text_color_{kDefaultTextColorName};
  std::string default_disabled_text_color_{kDefaultDisabledTextColorName};
  LanguageTable language_;
  std::unique_ptr<internal::ChildBoxFiles> child_box_files_;
  std::set<std::string> files_asked_;
};

}  // namespace skin
