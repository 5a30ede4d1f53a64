#include "forms/browser_form.h"

#include "base/log.h"
#include "base/url_parts.h"
#include "components/engine/cef_manager.h"
#include "components/engine/cef_native_control.h"
#include "forms/show_message_box.h"
#include "native/shell.h"

BrowserForm::BrowserForm()
    : operator_documents_(OperatorHosts::FromBuild()), desktop_opens_(kDesktopOpenBurst, kDesktopOpenInterval) {}

std::unique_ptr<ui::Control> BrowserForm::CreateControl(std::string_view class_name) {
  if (class_name != "CefControl") return nullptr;
  // Browsers are always windowed here: the engine never renders off-screen.
  return std::make_unique<components::CefNativeControl>();
}

std::string BrowserForm::GetSkinFolder() { return "cef"; }

bool BrowserForm::BuildContent() {
  if (!ShadowWndBase::BuildContent()) return false;
  // The page is what the player waits for: the engine starts its web process and fetches the page
  // while the kit lays out and draws the window, rather than after.
  browser_ = dynamic_cast<components::CefControlBase*>(FindControl("cef_control"));
  if (browser_ != nullptr) {
    browser_->AttachLoadEnd(ToWeakCallback([this](int) {
      RegisterShowMessageBox(*browser_, *this);
      OnPageLoaded();
    }));
    browser_->AttachBeforeNavigate(
        ToWeakCallback([this](const components::BrowseRequest& request) { return OnBeforeNavigate(request); }));
    browser_->AttachNewWindow(
        ToWeakCallback([this](const components::NewWindowRequest& request) { return OnNewWindow(request); }));
    LoadFirstPage();
    if (auto* windowed = dynamic_cast<components::CefNativeControl*>(browser_)) windowed->CreateBrowserEarly();
  }
  return true;
}

void BrowserForm::InitWindow() {
  GetRoot()->AttachBubbledEvent(ui::EventType::kClick,
                                ToWeakCallback([this](const ui::EventArgs& args) { return OnClicked(args); }));
  InitBrowserWindow();
}

ui::LResult BrowserForm::OnClose(ui::MessageId, ui::WParam, ui::LParam, bool& handled) {
  OnClosing();
  components::CefManager::GetInstance()->QuitWhenBrowsersClosed(0);
  handled = false;
  return 0;
}

bool BrowserForm::AskedByOperator(const components::NewWindowRequest& request) const {
  return operator_documents_.AskedByOperator({request.referrer, request.page});
}

void BrowserForm::OpenOnDesktop(const std::string& target) {
  if (desktop_opens_.TryTake()) {
    native::OpenWithDefaultHandler(target);
  } else {
    base::LogPageEvent("desktop browser not started, too many new windows: " + base::AddressForLog(target));
  }
}
