#include "components/kit/shadow_wnd.h"

#include <memory>
#include <utility>

#include "native/display.h"
#include "native/native_window.h"

namespace components {

ShadowWnd::ShadowWnd() = default;

std::string ShadowWnd::GetWindowClassName() const { return "ShadowWindow"; }
std::string ShadowWnd::GetSkinFolder() { return "shadow"; }
std::string ShadowWnd::GetSkinFile() { return "shadow.xml"; }

ui::WindowRef<ShadowWnd> ShadowWnd::CreateFor(ui::Window& owner) {
  auto made = std::make_unique<ShadowWnd>();
  made->owner_ = owner.GetHWND();
  const std::string title = made->GetWindowClassName();
  // Not owned in the desktop's sense: an owned window stays above its owner, the shadow below it.
  ui::WindowRef<ShadowWnd> shadow = ui::CreateWindow(std::move(made), ui::WindowHandle{}, title, 0,
                                                     ui::WS_EX_LAYERED | ui::WS_EX_TOOLWINDOW | ui::WS_EX_NOACTIVATE, true);
  if (!shadow) return shadow;
  if (native::NativeWindow* native = shadow->GetNativeWindow()) {
    native->SetInputPassThrough(true);
    native->SetAcceptFocus(false);
    native->SetSkipTaskbar(true);
  }
  shadow->Follow();
  return shadow;
}

void ShadowWnd::Follow() {
  native::NativeWindow* owner = native::NativeWindow::FromHandle(owner_);
  native::NativeWindow* native = GetNativeWindow();
  if (!native || !native->IsAlive()) return;
  // A maximised window has no room around it for a shadow, and a screen that does not composite
  // would show the shadow's translucent pixels black.
  if (!owner || !owner->IsVisible() || owner->IsMinimized() || owner->IsMaximized() ||
      !native::NativeWindow::IsScreenComposited()) {
    if (native->IsVisible()) native->Hide();
    return;
  }
  ui::Rect rect = owner->GetWindowRect().Inflate(GetShadowCorner());
  native->SetPos(rect, ui::SWP_NOZORDER | ui::SWP_NOACTIVATE | ui::SWP_SHOWWINDOW, ui::HWND_TOP);
  native->StackBelow(owner_);
}

void ShadowWnd::Dismiss() { DestroyWindow(); }

ShadowWndBase::ShadowWndBase() = default;

ShadowWndBase::~ShadowWndBase() {
  if (ShadowWnd* shadow = GetShadowWnd()) shadow->Dismiss();
}

ShadowWnd* ShadowWndBase::GetShadowWnd() const {
  // Between its native window's end and its deletion the object is still there, but no longer a shadow.
  ShadowWnd* shadow = shadow_.get();
  return shadow && shadow->GetHWND() ? shadow : nullptr;
}

void ShadowWndBase::PrepareCreate(native::CreateParams& params) {
  WindowImplBase::PrepareCreate(params);
  // The shadow is the companion's; the window itself is never layered.
  params.layered = false;
  params.ex_style &= ~ui::WS_EX_LAYERED;
}

void ShadowWndBase::OnReady() {
  WindowImplBase::OnReady();
  if (!GetHWND()) return;  // the after-build hook closed the window
  // A companion the window manager places wherever it likes would float apart from its window as a
  // dark box; without one the window shows as the compositor draws it.
  if (!native::WindowManagerPlacesWindows()) return;
  shadow_ = ShadowWnd::CreateFor(*this);
}

ui::LResult ShadowWndBase::HandleWindowMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam) {
  ui::LResult result = WindowImplBase::HandleWindowMessage(msg, wparam, lparam);
  ShadowWnd* companion = GetShadowWnd();
  if (!companion) return result;
  switch (msg) {
    case ui::WM_MOVE:
    case ui::WM_SIZE:
    case ui::WM_SHOWWINDOW:
    case ui::WM_ACTIVATE:
    case ui::WM_DWMCOMPOSITIONCHANGED:
      companion->Follow();
      break;
    case ui::WM_DESTROY:
      companion->Dismiss();
      break;
    default:
      break;
  }
  return result;
}

}  // namespace components
