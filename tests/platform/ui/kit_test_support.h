#pragma once

// What the kit's tests share: a theme made from the fixture resources plus the layouts a test
// writes, skinned windows for it, and reading back painted pixels.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/scoped_source.h"
#include "native/cairo_ptr.h"
#include "support/files.h"
#include "ui/window_impl_base.h"

namespace kit_test {

// A private copy of tests/platform/ui/fixtures/resources with extra files (paths relative to the
// theme root), started as the kit's resources for the life of the object.
class ScopedTheme {
 public:
  explicit ScopedTheme(const std::map<std::string, std::string>& files = {});
  ~ScopedTheme();
  ScopedTheme(const ScopedTheme&) = delete;
  ScopedTheme& operator=(const ScopedTheme&) = delete;

  // Writes a file under the theme root.
  void Write(const std::string& relative_path, const std::string& content) const;
  const std::string& resource_folder() const { return resources_; }
  std::string theme_root() const { return resources_ + "themes/default/"; }

 private:
  test_support::TempFolder folder_{"vorl-kit"};
  std::string resources_;
};

// A skinned window of the kit for a layout file under the theme root.
class TestWindow : public ui::WindowImplBase {
 public:
  TestWindow(std::string skin_folder, std::string skin_file, std::string class_name = "KitTest")
      : folder_(std::move(skin_folder)), file_(std::move(skin_file)), class_name_(std::move(class_name)) {}

  std::string GetWindowClassName() const override { return class_name_; }
  std::string GetSkinFolder() override { return folder_; }
  std::string GetSkinFile() override { return file_; }

 private:
  std::string folder_;
  std::string file_;
  std::string class_name_;
};

// Builds "test/<name>.xml" holding `layout` offscreen at `size` (empty: the skin's own size).
std::unique_ptr<TestWindow> BuildOffscreen(const ScopedTheme& theme, const std::string& layout,
                                           ui::Size size = {});

// The work area of the test's screen (the whole screen where no panel takes a part), as the kit's
// windows are placed in it.
ui::Rect ScreenWorkArea();

struct Argb {
  std::uint8_t a, r, g, b;
  bool operator==(const Argb&) const = default;
};

// The whole client area painted into an ARGB image (transparent where nothing is drawn), with
// `scale` pixels per skin pixel each way, as on a desktop of that scale.
class Rendering {
 public:
  explicit Rendering(ui::Window& window, int scale = 1);

  // Un-premultiplied colour of one pixel (of the image: device pixels).
  Argb At(int x, int y) const;
  cairo_surface_t* surface() const { return surface_.get(); }

 private:
  native::CairoPtr<cairo_surface_t> surface_;
};

// The green channel of an ARGB image along a row or a column, from `from` to `to` (both included).
std::vector<int> GreenRun(cairo_surface_t* image, ui::Point from, ui::Point to);
// The pixels of a run across one edge that stand between its two sides (further than a fifth of the
// step from either): an edge drawn at the device's resolution has at most one, an edge scaled up
// from half as many pixels has two or more.
int PixelsWithinEdge(const std::vector<int>& run);

// While it lives, answers every message box as soon as it shows (they run their own loop) and keeps
// "caption: text" of the last one.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  const std::string& last() const { return last_; }
  void clear() { last_.clear(); }

 private:
  std::string last_;
  base::ScopedSource poll_;
};

// Runs a tool of the X server's (xdotool, import) with `args` on the test's own X server and keeps our
// loop turning while it works: drags need us to answer. A tool that cannot start or does not finish
// fails the test.
void RunDisplayTool(const std::string& tool, const std::vector<std::string>& args);
void XdoTool(const std::vector<std::string>& args);
// An area of the screen (in the X server's pixels: device pixels on a scaled desktop) as it shows.
native::CairoPtr<cairo_surface_t> Screenshot(const ui::Rect& area);

}  // namespace kit_test
