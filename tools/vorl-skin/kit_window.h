#pragma once

// What the commands that need the kit share: the kit's tables started from a theme root, a layout
// built into a window of the kit without a display, and the size argument.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window_impl_base.h"

namespace vorl_skin {

// A window of the tool: the program's windows make their browser control from "CefControl"; here it
// is a plain control of the same place and size.
class ToolWindow : public ui::WindowImplBase {
 public:
  ToolWindow(std::string folder, std::string file) : folder_(std::move(folder)), file_(std::move(file)) {}
  std::string GetWindowClassName() const override { return "VorlSkin"; }
  std::string GetSkinFolder() override { return folder_; }
  std::string GetSkinFile() override { return file_; }
  std::unique_ptr<ui::Control> CreateControl(std::string_view class_name) override;

 private:
  std::string folder_;
  std::string file_;
};

// The kit's process-wide tables read from THEME_ROOT (and a strings file when given) for the life of
// the object.
class KitSession {
 public:
  KitSession(const std::string& theme_root, const std::string& language_file);
  ~KitSession();
  KitSession(const KitSession&) = delete;
  KitSession& operator=(const KitSession&) = delete;
};

// "WxH" with two positive numbers.
std::optional<ui::Size> ParseSizeArgument(std::string_view text);

// The layout SKIN_FOLDER/FILE built and laid out offscreen at `size` (empty: the skin's own size),
// with the program's own elements ("CefControl") as plain controls. Null, with the reason in `error`,
// when the layout cannot be built.
std::unique_ptr<ui::WindowImplBase> BuildKitWindow(const std::string& skin_folder, const std::string& file,
                                                   ui::Size size, std::string& error);

// The skin's controls in document order (child-box contents where the box is), with their rectangles.
std::vector<const ui::Control*> ControlsInOrder(const ui::Window& window);

}  // namespace vorl_skin
