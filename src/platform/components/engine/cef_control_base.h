#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bridge/cef_js_bridge.h"
#include "components/engine/browser_handler.h"
#include "ui/control.h"

namespace components {

// A control that shows one browser. The browser is made once the control's window is built; what is
// asked of it before then (an address to load) waits for it. Owns its browser and its page bridge.
//
// The callbacks a window attaches replace the ones attached before. Windows hand them in bound weakly
// to themselves (base::SupportWeakCallback::ToWeakCallback), so a callback of a window that is gone is
// skipped and a skipped yes/no question answers no.
class CefControlBase : public ui::Control, public BrowserHandler::HandlerDelegate {
 public:
  using OnLoadEndEvent = std::function<void(int http_status)>;
  // True cancels the navigation.
  using OnBeforeBrowseEvent = std::function<bool(const BrowseRequest& request)>;
  // True loads the target in this browser; no window is made either way.
  using OnNewWindowEvent = std::function<bool(const NewWindowRequest& request)>;
  using OnLoadFailedEvent = std::function<void(const LoadFailure& failure)>;
  // True keeps the key from the page.
  using OnPageKeyEvent = std::function<bool(const native::KeyEvent& key)>;

  CefControlBase();
  ~CefControlBase() override;

  std::string_view GetType() const override { return "CefControl"; }

  // Loads `url` in the main frame, or holds it until the browser exists.
  void LoadAddress(const std::string& url);
  void GoBack();
  void GoForward();
  // `bypass_cache` fetches the page and everything it loads anew.
  void Refresh(bool bypass_cache = false);
  // A reload for a page whose web process no longer answers: that process ends, `url` loads in another.
  void LoadInNewWebProcess(const std::string& url) { handler_->LoadInNewWebProcess(url); }
  // The client's own page in place of the page (error_page.h); its retry comes as the retry callback.
  void ShowErrorPage(const std::string& html);
  bool IsShowingErrorPage() const { return handler_->IsShowingErrorPage(); }
  // The address of the document shown; empty before the first.
  const std::string& GetShownAddress() const { return handler_->committed_address(); }

  // The engine's developer tools, in a window of their own; `view` is accepted for the off-screen
  // kind of control and not used here.
  bool AttachDevTools(ui::Control* view);
  void DettachDevTools();
  bool IsAttachedDevTools() const;

  // Nothing while no browser exists.
  void SetAudioMuted(bool muted);
  bool IsAudioMuted() const;

  // Lets the pages of this browser (or, with `for_all_browsers`, of any browser whose calls reach
  // this control) call `function` by name. False without a browser, or when the name is taken.
  bool RegisterNativeFunction(const std::string& name, CefJSBridge::NativeFunction function,
                              bool for_all_browsers = false);

  void AttachLoadEnd(OnLoadEndEvent callback) { on_load_end_ = std::move(callback); }
  void AttachBeforeNavigate(OnBeforeBrowseEvent callback) { on_before_browse_ = std::move(callback); }
  void AttachNewWindow(OnNewWindowEvent callback) { on_new_window_ = std::move(callback); }
  // The main frame's document has come whole (its images may still be on their way).
  void AttachDocumentLoaded(std::function<void()> callback) { on_document_loaded_ = std::move(callback); }
  void AttachLoadFailed(OnLoadFailedEvent callback) { on_load_failed_ = std::move(callback); }
  void AttachErrorPageRetry(std::function<void()> callback) { on_error_page_retry_ = std::move(callback); }
  // Keys pressed while the page has the keyboard.
  void AttachPageKey(OnPageKeyEvent callback) { on_page_key_ = std::move(callback); }
  // The page's web process stopped answering (false), or answers again.
  void AttachResponsiveChanged(std::function<void(bool)> callback) { on_responsive_changed_ = std::move(callback); }
  // The page asked to close its window (window.close() in its top document).
  void AttachPageClose(std::function<void()> callback) { on_page_close_ = std::move(callback); }
  // An element of the page fills the screen (true), or no longer.
  void AttachPageFullscreen(std::function<void(bool)> callback) { on_page_fullscreen_ = std::move(callback); }
  void LeavePageFullscreen() { handler_->LeavePageFullscreen(); }

  bool HasBrowser() const { return handler_->HasBrowser(); }
  int64_t GetBrowserId() const { return handler_->browser_id(); }
  BrowserHandler* GetBrowserHandler() const { return handler_.get(); }

 protected:
  // BrowserHandler::HandlerDelegate
  void OnLoadEnd(int http_status) override;
  bool OnBeforeBrowse(const BrowseRequest& request) override;
  bool OnNewWindow(const NewWindowRequest& request) override;
  void OnMainDocumentLoaded() override;
  void OnLoadFailed(const LoadFailure& failure) override;
  void OnErrorPageRetry() override;
  bool OnPageKeyDown(const native::KeyEvent& event) override;
  void OnResponsiveChanged(bool responsive) override;
  void OnPageClose() override;
  void OnPageFullscreen(bool fullscreen) override;
  void OnExecuteCppFunc(const std::string& name, const std::string& params, int32_t call_id, int64_t browser_id,
                        BrowserHandler::PageReply reply) override;
  bool OnExecuteCppCallback(const std::string& result, int32_t callback_id) override;

  std::unique_ptr<BrowserHandler> handler_;
  std::unique_ptr<CefJSBridge> js_bridge_;

 private:
  OnLoadEndEvent on_load_end_;
  OnBeforeBrowseEvent on_before_browse_;
  OnNewWindowEvent on_new_window_;
  std::function<void()> on_document_loaded_;
  OnLoadFailedEvent on_load_failed_;
  std::function<void()> on_error_page_retry_;
  OnPageKeyEvent on_page_key_;
  std::function<void(bool)> on_responsive_changed_;
  std::function<void()> on_page_close_;
  std::function<void(bool)> on_page_fullscreen_;
};

}  // namespace components
