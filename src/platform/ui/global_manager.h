#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace skin {
class GlobalResources;
}

namespace ui {

class Control;
class Window;
class ImageCache;
class FontCache;

// What the whole process shares: the skin's global tables (fonts, colours, classes, language
// strings, theme root), the decoded images and the fonts made from the font table. Filled by
// Startup, emptied by Shutdown, both on the UI thread.
class GlobalManager {
 public:
  // Makes controls for element names the kit does not know, before each window's own factory.
  using ControlFactory = std::function<std::unique_ptr<Control>(std::string_view element)>;

  // Sets the theme root (resource folder + theme), reads its "global.xml" and the language strings
  // file (resource folder + language + "/gdstrings.ini"). Missing files leave their tables empty.
  // A relative resource folder is taken from the program folder.
  static void Startup(std::string_view resource_folder, ControlFactory factory, std::string_view theme,
                      std::string_view language);
  // Destroys every window the kit still owns (those with a native window; the program's loop has
  // ended, so none of their code is running), then frees the fonts, the images and the tables.
  static void Shutdown();
  static bool IsStarted();

  // The theme root, ending in "/".
  static const std::string& GetThemeRoot();
  // The language text of `key` ("\n" and "\r" escapes expanded), empty when there is none.
  static std::string GetLanguageText(std::string_view key);
  // ARGB of a colour of the colour table; 0 (draws nothing) for names not in it.
  static std::uint32_t GetColor(std::string_view name);
  static const std::string& GetDefaultTextColor();
  static const std::string& GetDefaultDisabledTextColor();

  // A control for an element name: the built-in elements, then the process's control factory.
  static std::unique_ptr<Control> CreateControl(std::string_view element);
  static std::unique_ptr<Control> CreateBuiltinControl(std::string_view element);

  // The window objects alive now, offscreen ones included.
  static size_t LiveWindowCount();
  static void AddWindow(Window* window);
  static void RemoveWindow(Window* window);

  static skin::GlobalResources& Resources();
  static ImageCache& Images();
  static FontCache& Fonts();
};

}  // namespace ui
