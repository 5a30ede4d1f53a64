#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "window.h"

namespace ui {

// The base of the program's skinned windows. Creation builds the layout file GetSkinFolder() /
// GetSkinFile() (relative to the theme root), runs InitWindow, then gives the reserved buttons
// ("closebtn", "minbtn", "maxbtn", "restorebtn") their clicks. A layout that cannot be loaded shows
// the "Skin error" message box and refuses the window.
class WindowImplBase : public Window {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  // The overridables, in their traditional order.

  // The window's class name, also the name the desktop sees (WM_CLASS).
  virtual std::string GetWindowClassName() const = 0;
  // Sees every message before the kit's own handling; set `handled` to stop it there.
  virtual LResult HandleMessage(MessageId msg, WParam wparam, LParam lparam, bool& handled);
  // After-build hook: the controls exist and are placed, the native window is still hidden.
  virtual void InitWindow() {}
  // Makes a control for an element name the kit does not know; nullptr when this window does not
  // know it either.
  virtual std::unique_ptr<Control> CreateControl(std::string_view class_name);
  // WM_CLOSE: leave `handled` false to let the kit destroy the window.
  virtual LResult OnClose(MessageId msg, WParam wparam, LParam lparam, bool& handled);
  virtual std::string GetSkinFolder() = 0;
  virtual std::string GetSkinFile() = 0;

 protected:
  bool BuildContent() override;
  void OnReady() override;
  void PrepareCreate(native::CreateParams& params) override;
  LResult HandleWindowMessage(MessageId msg, WParam wparam, LParam lparam) override;
  // Shows the maximise button ("maxbtn") or the restore button ("restorebtn"), whichever fits a
  // window that is `maximized`; a skin without both keeps them as they are.
  void ShowSizeButtons(bool maximized);

 public:
  // Why the last build failed ("FILE:LINE:COL: text near ..."), for tools; empty after success.
  const std::string& build_error() const { return build_error_; }

 private:
  class BuildContext;
  void AttachReservedButtons();
  std::string build_error_;
  // Reactions of the skin's event elements look their receivers up through it while the window lives.
  std::unique_ptr<BuildContext> build_context_;
};

}  // namespace ui
