#pragma once

// What the kit's benchmarks share: a theme of their own in a temporary folder, an offscreen window
// built from one of its layouts, and the surface frames are painted into. No display is needed.

#include <cairo.h>

#include <cstdio>
#include <string>
#include <utility>

#include "native/cairo_ptr.h"
#include "support/files.h"
#include "ui/global_manager.h"
#include "ui/window_impl_base.h"

namespace bench {

// A theme "default" holding `global_xml` and the benchmark's layouts under bench/; the kit is started
// on it for the object's life. Images a layout names are written through `folder()` before use.
class BenchTheme {
 public:
  explicit BenchTheme(const std::string& global_xml) {
    root_.Write("themes/default/global.xml", global_xml);
    ui::GlobalManager::Startup(root_.path(), nullptr, "themes/default", "lang/none");
  }
  ~BenchTheme() { ui::GlobalManager::Shutdown(); }
  BenchTheme(const BenchTheme&) = delete;
  BenchTheme& operator=(const BenchTheme&) = delete;

  // The theme's own folder, ending in "/".
  std::string folder() const { return root_.path() + "themes/default/"; }
  void AddLayout(const std::string& file, const std::string& xml) const {
    root_.Write("themes/default/bench/" + file, xml);
  }

 private:
  test_support::TempFolder root_{"vorl-bench-ui"};
};

// A window of the benchmark theme's layout `file`, built offscreen.
class BenchWindow : public ui::WindowImplBase {
 public:
  explicit BenchWindow(std::string file) : file_(std::move(file)) {}
  std::string GetWindowClassName() const override { return "Bench"; }
  std::string GetSkinFolder() override { return "bench"; }
  std::string GetSkinFile() override { return file_; }

  bool Build() {
    if (CreateOffscreen()) return true;
    std::fprintf(stderr, "bench layout did not build: %s\n", build_error().c_str());
    return false;
  }

 private:
  std::string file_;
};

// The surface a benchmark paints frames into.
class FrameSurface {
 public:
  FrameSurface(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

  cairo_surface_t* get() const { return surface_.get(); }

  // Lays out what is pending and repaints what the window invalidated since the last frame, as the
  // native window does on an expose.
  void PaintInvalid(ui::Window& window) {
    window.FlushLayout();
    ui::Rect dirty = window.TakeInvalidRect();
    native::CairoPtr<cairo_t> cr(cairo_create(surface_.get()));
    cairo_rectangle(cr.get(), dirty.left, dirty.top, dirty.Width(), dirty.Height());
    cairo_clip(cr.get());
    window.Paint(cr.get(), dirty);
    cr.reset();
    cairo_surface_flush(surface_.get());
  }

  // The floor of any frame: one opaque fill of `area`.
  void Fill(const ui::Rect& area, double red, double green, double blue) {
    native::CairoPtr<cairo_t> cr(cairo_create(surface_.get()));
    cairo_rectangle(cr.get(), area.left, area.top, area.Width(), area.Height());
    cairo_set_source_rgb(cr.get(), red, green, blue);
    cairo_fill(cr.get());
    cr.reset();
    cairo_surface_flush(surface_.get());
  }

 private:
  native::CairoPtr<cairo_surface_t> surface_;
};

// One fixture of type F for the whole run, built on first use and kept to the end, so that every
// benchmark of a program measures the same window and the floor is taken on the same surface.
template <typename F>
F& Shared() {
  static F* fixture = new F();
  return *fixture;
}

}  // namespace bench
