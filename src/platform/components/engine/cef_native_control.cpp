#include "components/engine/cef_native_control.h"

#include "ui/window.h"

namespace components {

CefNativeControl::~CefNativeControl() {
  // The window holds its own reference to the view while hosting it; the browser closes only once
  // both are let go, and the quit waits for that.
  if (native::NativeWindow* host = Host()) host->RemoveChildWidget(handler_->widget());
}

native::NativeWindow* CefNativeControl::Host() const {
  if (!handler_->HasBrowser() || !GetWindow()) return nullptr;
  native::NativeWindow* host = GetWindow()->GetNativeWindow();
  return host && host->IsAlive() ? host : nullptr;
}

void CefNativeControl::CreateBrowserEarly() {
  if (!handler_->HasBrowser()) handler_->CreateBrowser();
}

void CefNativeControl::OnWindowReady() {
  Control::OnWindowReady();
  if (!GetWindow() || !GetWindow()->GetNativeWindow()) return;
  // A window that asked for its first page while it was being built already has its view.
  GtkWidget* view = handler_->HasBrowser() ? handler_->widget() : handler_->CreateBrowser();
  if (!view || gtk_widget_get_parent(view)) return;
  GetWindow()->GetNativeWindow()->AddChildWidget(view);
  PlaceBrowser();
}

void CefNativeControl::PlaceBrowser() {
  native::NativeWindow* host = Host();
  if (!host) return;
  host->MoveChildWidget(handler_->widget(), IsVisible() ? GetPos() : ui::Rect{});
}

void CefNativeControl::SetPos(const ui::Rect& rect) {
  Control::SetPos(rect);
  PlaceBrowser();
}

void CefNativeControl::SetFadeVisible(bool visible) {
  Control::SetFadeVisible(visible);
  // A native view cannot fade: it goes at once, and comes back once the control is shown.
  PlaceBrowser();
}

void CefNativeControl::OnVisibilityChanged(bool visible) {
  Control::OnVisibilityChanged(visible);
  PlaceBrowser();
}

void CefNativeControl::SetFocus() {
  Control::SetFocus();
  handler_->SetFocus();
}

}  // namespace components
