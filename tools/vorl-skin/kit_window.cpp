/*
 * Builds skin layouts into offscreen windows of the kit and lists their controls in document
 * order. KitSession loads the kit's global tables from a theme root when constructed and shuts the
 * GlobalManager down when destroyed. Windows from BuildKitWindow are therefore built and used
 * while a session lives. ToolWindow puts a plain control in place of "CefControl", and
 * ControlsInOrder walks a built window's tree in preorder.
 */
#include "kit_window.h"

#include <charconv>

#include "skin/global_resources.h"
#include "ui/combo.h"
#include "ui/global_manager.h"
#include "ui/list_box.h"

namespace vorl_skin {
namespace {

void Collect(const ui::Control& control, std::vector<const ui::Control*>& out) {
  out.push_back(&control);
  // What a layout writes inside a combo are the items of its drop-down list, not children of its own.
  const auto* combo = dynamic_cast<const ui::Combo*>(&control);
  const ui::Control& parent = combo ? combo->GetListBox() : control;
  // A combo's own children are skipped; the children of its list box are visited in their place.
  for (int i = 0; i < parent.GetChildCount(); ++i) Collect(*parent.GetChildAt(i), out);
}

}  // namespace

std::unique_ptr<ui::Control> ToolWindow::CreateControl(std::string_view class_name) {
  // Only the exact name "CefControl" is replaced; every other class name returns null.
  if (class_name == "CefControl") return std::make_unique<ui::Control>();
  return nullptr;
}

KitSession::KitSession(const std::string& theme_root, const std::string& language_file) {
  ui::GlobalManager::Resources().LoadFrom(theme_root, language_file);
}

KitSession::~KitSession() { ui::GlobalManager::Shutdown(); }

// Width is read from the digits before the first 'x' and height from the rest, and both must be
// consumed fully and be positive. "1280x720" gives 1280 by 720, while "1280x", "0x720" and
// "1280x720x2" all give nullopt.
std::optional<ui::Size> ParseSizeArgument(std::string_view text) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  ui::Size size;
  auto width = std::from_chars(text.data(), text.data() + x, size.cx);
  auto height = std::from_chars(text.data() + x + 1, text.data() + text.size(), size.cy);
  if (width.ptr != text.data() + x || height.ptr != text.data() + text.size() || size.cx <= 0 || size.cy <= 0) {
    return std::nullopt;
  }
  return size;
}

std::unique_ptr<ui::WindowImplBase> BuildKitWindow(const std::string& skin_folder, const std::string& file,
                                                   ui::Size size, std::string& error) {
  auto window = std::make_unique<ToolWindow>(skin_folder, file);
  // On failure the window's build error is copied out before the window is destroyed.
  if (!window->CreateOffscreen(size)) {
    error = window->build_error();
    return nullptr;
  }
  return window;
}

std::vector<const ui::Control*> ControlsInOrder(const ui::Window& window) {
  std::vector<const ui::Control*> controls;
  // A window without a skin root yields an empty list.
  if (const ui::Control* root = window.GetSkinRoot()) Collect(*root, controls);
  return controls;
}

}  // namespace vorl_skin
