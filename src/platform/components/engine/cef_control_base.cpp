/*
 * Passes every navigation, history, developer-tools and audio request to the BrowserHandler, and
 * sends each event the handler reports through the delegate methods to the callback a window
 * attached, if any. A yes/no event with no callback attached answers false. Page calls to native
 * functions go through the JS bridge, whose log lines are written as page events.
 */
#include "components/engine/cef_control_base.h"

#include "base/log.h"
#include "components/engine/cef_manager.h"

namespace components {

// The handler gets this control as its delegate, so its events arrive in the On* methods below.
CefControlBase::CefControlBase()
    : handler_(std::make_unique<BrowserHandler>(this)),
      js_bridge_(std::make_unique<CefJSBridge>(
          [](const std::string& line) { base::LogPageEvent(line); })) {}

CefControlBase::~CefControlBase() {
  // The browser may still deliver a page's message while it closes; nothing reaches this control.
  handler_->SetDelegate(nullptr);
}

void CefControlBase::LoadAddress(const std::string& url) { handler_->LoadAddress(url); }

void CefControlBase::GoBack() { handler_->GoBack(); }

void CefControlBase::GoForward() { handler_->GoForward(); }

void CefControlBase::Refresh(bool bypass_cache) { handler_->Reload(bypass_cache); }

void CefControlBase::ShowErrorPage(const std::string& html) { handler_->ShowErrorPage(html); }

bool CefControlBase::AttachDevTools(ui::Control*) {
  // Developer tools need a live browser: before it exists this returns false and opens nothing.
  if (!handler_->HasBrowser()) return false;
  handler_->ShowDevTools();
  return true;
}

void CefControlBase::DettachDevTools() { handler_->CloseDevTools(); }

bool CefControlBase::IsAttachedDevTools() const { return handler_->IsDevToolsOpen(); }

void CefControlBase::SetAudioMuted(bool muted) { handler_->SetAudioMuted(muted); }

bool CefControlBase::IsAudioMuted() const { return handler_->IsAudioMuted(); }

bool CefControlBase::RegisterNativeFunction(const std::string& name, CefJSBridge::NativeFunction function,
                                            bool for_all_browsers) {
  // Even with `for_all_browsers`, registration waits for a browser and fails before one exists.
  if (!handler_->HasBrowser()) return false;
  // kAllBrowsers lets pages of any browser whose calls reach this control use the name; otherwise
  // only this browser's id may.
  return js_bridge_->RegisterNativeFunction(name, std::move(function),
                                            for_all_browsers ? CefJSBridge::kAllBrowsers : handler_->browser_id());
}

void CefControlBase::OnLoadEnd(int http_status) {
  if (on_load_end_) on_load_end_(http_status);
}

bool CefControlBase::OnBeforeBrowse(const BrowseRequest& request) {
  // With no callback attached the answer is false, so the navigation goes ahead.
  return on_before_browse_ && on_before_browse_(request);
}

bool CefControlBase::OnNewWindow(const NewWindowRequest& request) {
  // False without a callback: the target is not loaded in this browser.
  return on_new_window_ && on_new_window_(request);
}

void CefControlBase::OnMainDocumentLoaded() {
  if (on_document_loaded_) on_document_loaded_();
}

void CefControlBase::OnLoadFailed(const LoadFailure& failure) {
  if (on_load_failed_) on_load_failed_(failure);
}

void CefControlBase::OnErrorPageRetry() {
  if (on_error_page_retry_) on_error_page_retry_();
}

bool CefControlBase::OnPageKeyDown(const native::KeyEvent& event) {
  // False without a callback, so the key reaches the page.
  return on_page_key_ && on_page_key_(event);
}

void CefControlBase::OnResponsiveChanged(bool responsive) {
  if (on_responsive_changed_) on_responsive_changed_(responsive);
}

void CefControlBase::OnPageClose() {
  if (on_page_close_) on_page_close_();
}

void CefControlBase::OnPageFullscreen(bool fullscreen) {
  if (on_page_fullscreen_) on_page_fullscreen_(fullscreen);
}

void CefControlBase::OnExecuteCppFunc(const std::string& name, const std::string& params, int32_t call_id,
                                      int64_t browser_id, BrowserHandler::PageReply reply) {
  // A call answered after its control has gone is not answered at all, as its browser is gone too.
  js_bridge_->RunNativeFunction(name, params, call_id, browser_id,
                                ToWeakCallback([reply = std::move(reply)](const bridge::ClientMessage& answer) {
                                  // The bridge's answer goes to the handler's reply unchanged; the
                                  // reply was moved into the lambda, so the lambda owns it.
                                  reply(answer);
                                }));
}

bool CefControlBase::OnExecuteCppCallback(const std::string& result, int32_t callback_id) {
  // The bridge's result goes back to the handler unchanged.
  return js_bridge_->ExecuteCppCallback(result, callback_id);
}

}  // namespace components
