#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/scoped_source.h"
#include "base/token_bucket.h"
#include "components/kit/shadow_wnd.h"
#include "forms/error_page.h"
#include "forms/navigation_policy.h"

namespace components {
class CefControlBase;
class NetworkWatch;
struct BrowseRequest;
struct LoadFailure;
struct NewWindowRequest;
}  // namespace components

// A window of the program around one browser, the skin's "cef_control": its pages may call
// ShowMessageBox from their first load end on, the browser's questions about navigations and new
// windows go to the window, and closing it lets the program end once no browser is left.
class BrowserForm : public components::ShadowWndBase {
 public:
  // How often pages may start the desktop's browser: a few at once, then one every two seconds.
  static constexpr int kDesktopOpenBurst = 3;
  static constexpr std::chrono::seconds kDesktopOpenInterval{2};

  BrowserForm();
  ~BrowserForm() override;

  // Where the window's requests to the start window go; set before the window is created.
  void SetStartWindow(ui::WindowHandle start_window) { start_window_ = start_window; }

  bool BuildContent() final;
  void InitWindow() final;
  std::unique_ptr<ui::Control> CreateControl(std::string_view class_name) final;
  ui::LResult OnClose(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) final;
  // Keys for the kit's controls pass the window's own keys first (OnWindowKey).
  bool OnNativeKey(const native::KeyEvent& event) override;
  std::string GetSkinFolder() final;

 protected:
  // The browser's first page, asked for as soon as the skin is read (before the window is laid out
  // and drawn), once the browser answers to the window. Not called when the skin has no browser.
  virtual void LoadFirstPage() = 0;
  // The window's own start, once it is built.
  virtual void InitBrowserWindow() = 0;
  // True cancels the navigation.
  virtual bool OnBeforeNavigate(const components::BrowseRequest& request) = 0;
  // True loads the target of a page's new-window request in place; false when the window has dealt
  // with it otherwise.
  virtual bool OnNewWindow(const components::NewWindowRequest& request) = 0;
  // Where the window's page starts: where its retry goes, and its refresh from an error page or from a
  // page off the operator's hosts.
  virtual const std::string& EntryAddress() const = 0;
  // A page of the browser has finished loading.
  virtual void OnPageLoaded() {}
  // The main frame's document has come whole, the client's error page included.
  virtual void OnDocumentLoaded() {}
  // A key pressed anywhere in the window, on the page or on the kit's controls; true when it was the
  // window's own. The refresh keys are every browser window's.
  virtual bool OnWindowKey(const ui::EventArgs& key);
  // The page called window.close(); nothing but a line in the log unless the window says otherwise.
  virtual void OnPageClose();
  // A click anywhere in the window.
  virtual bool OnClicked(const ui::EventArgs& args) = 0;
  // The window is closing; the quit that waits for the browsers comes after.
  virtual void OnClosing() {}

  // Whether the operator asked for the new window: one of its documents, the page the browser shows,
  // or a frame of that page's origin. Anyone else's frame only ever reaches the desktop's browser.
  bool AskedByOperator(const components::NewWindowRequest& request) const;
  // Starts the desktop's web browser on `target`, a web address; a page that opens windows in a loop
  // would start it again and again, so past a few at once it is started only now and then.
  void OpenOnDesktop(const std::string& target);

  // Refresh as the player means it: back to the entry address from the client's error page or from a
  // page off the operator's hosts (a maintenance page elsewhere, a redirect loop, a broken secure
  // site), where a reload would only show the same again; a reload of the page otherwise.
  void RefreshOrReturn(bool bypass_cache = false);
  // Shows the client's error page for `problem` and tries the entry address again later, sooner
  // when the network changes.
  void ShowProblem(PageProblem problem, int http_status = 0);

  // Null when the skin has no browser.
  components::CefControlBase* browser() const { return browser_; }
  ui::WindowHandle start_window() const { return start_window_; }

 private:
  void OnLoadFailed(const components::LoadFailure& failure);
  void OnMainDocumentLoaded();
  // A key pressed on the page or on the kit's controls, offered to OnWindowKey once.
  bool OnAnyKey(const native::KeyEvent& event);
  // Goes to the entry address at once, if the error page still stands.
  void RetryIfStillFailing();

  components::CefControlBase* browser_ = nullptr;
  ui::WindowHandle start_window_;
  OperatorDocuments operator_documents_;
  base::TokenBucket desktop_opens_;
  // The next try of the entry address while the error page stands, and how many have failed.
  base::ScopedSource retry_timer_;
  int failed_retries_ = 0;
  std::unique_ptr<components::NetworkWatch> network_watch_;
};

// The keys that refresh a browser window's page: F5 and Ctrl+R, with or without other modifiers.
bool IsRefreshKey(const ui::EventArgs& key);
// The refresh keys that also fetch anew what the page has cached: Ctrl+Shift+R and Ctrl+F5.
bool IsRefreshKeyBypassingCache(const ui::EventArgs& key);
