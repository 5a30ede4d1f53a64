/*
 * Kit version of LayoutRects: it parses the size, starts a KitSession for the theme, builds the
 * layout offscreen at that size and copies out each control's position in the order
 * ControlsInOrder gives. The window is declared after the session, so it is destroyed before the
 * session shuts the kit down.
 */
#include "commands.h"
#include "kit_window.h"

namespace vorl_skin {

std::optional<std::vector<std::array<int, 4>>> LayoutRects(const std::string& theme_root,
                                                           const std::string& language_file,
                                                           const std::string& skin_folder, const std::string& file,
                                                           const std::string& size, std::ostream& err) {
  std::optional<ui::Size> window_size = ParseSizeArgument(size);
  if (!window_size) {
    err << "--size wants WxH, e.g. 1280x720\n";
    return std::nullopt;
  }
  KitSession session(theme_root, language_file);
  std::string error;
  std::unique_ptr<ui::WindowImplBase> window = BuildKitWindow(skin_folder, file, *window_size, error);
  if (!window) {
    err << error << "\n";
    return std::nullopt;
  }
  std::vector<std::array<int, 4>> rects;
  for (const ui::Control* control : ControlsInOrder(*window)) {
    const ui::Rect& r = control->GetPos();
    // Stored as left, top, right, bottom, the order the dump's "rect" arrays use.
    rects.push_back({r.left, r.top, r.right, r.bottom});
  }
  return rects;
}

}  // namespace vorl_skin
