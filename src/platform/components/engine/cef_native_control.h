#pragma once

#include "components/engine/cef_control_base.h"

namespace native {
class NativeWindow;
}

namespace components {

// The windowed browser control: the browser's view is a native child of the control's window, kept
// over the control's rectangle, and sized to nothing while the control is hidden.
class CefNativeControl : public CefControlBase {
 public:
  CefNativeControl() = default;
  ~CefNativeControl() override;

  // Makes the browser before its window is ready, so that an address asked for already starts
  // loading (the engine starts a web process only once a page is asked for); the window hosts the
  // view once it is ready. Nothing when the browser exists or the engine has not started.
  void CreateBrowserEarly();
  void OnWindowReady() override;
  void SetPos(const ui::Rect& rect) override;
  void SetFadeVisible(bool visible) override;
  void OnVisibilityChanged(bool visible) override;
  void SetFocus() override;

 private:
  // The native window hosting the view, while both exist.
  native::NativeWindow* Host() const;
  void PlaceBrowser();
};

}  // namespace components
