#pragma once

#include <string>

#include "ui/window_impl_base.h"
#include "ui/window_ref.h"

namespace components {

// The layered companion window that draws a soft shadow around its owner: it covers the owner's
// rectangle enlarged by its own shadow corners, stays just behind the owner, takes no input and
// follows the owner's position, size, visibility and closing. Skin "shadow/shadow.xml".
class ShadowWnd : public ui::WindowImplBase {
 public:
  ShadowWnd();

  std::string GetWindowClassName() const override;
  std::string GetSkinFolder() override;
  std::string GetSkinFile() override;

  // Creates the shadow for `owner` (hidden until the owner shows). Empty when the shadow's skin
  // cannot load.
  static ui::WindowRef<ShadowWnd> CreateFor(ui::Window& owner);
  // Places the shadow around the owner's current rectangle and restacks it behind the owner; hides
  // it while the owner is hidden, minimised or maximised, and while the screen does not composite.
  void Follow();
  // Goes at once, with its owner.
  void Dismiss();

 private:
  ui::WindowHandle owner_;
};

// A skinned window with a following shadow window (the program's login and game windows). It is
// never layered, whatever its creator asks.
class ShadowWndBase : public ui::WindowImplBase {
 public:
  ShadowWndBase();
  ~ShadowWndBase() override;

  // The shadow window, or nullptr when it is gone or could not be created.
  ShadowWnd* GetShadowWnd() const;

 protected:
  void OnReady() override;
  ui::LResult HandleWindowMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam) override;
  void PrepareCreate(native::CreateParams& params) override;

 private:
  ui::WindowRef<ShadowWnd> shadow_;
};

}  // namespace components
