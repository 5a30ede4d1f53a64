/*
 * Builds the window around the skin's browser and routes its events to the window's virtual hooks.
 * BuildContent finds "cef_control", attaches the load, navigation, new-window, close and key
 * handlers, asks for the first page and creates a windowed browser early. A failed load becomes a
 * PageProblem and shows the client's error page in the skin's words and colours, with a timed
 * retry of the entry address; the error page's retry link and a network change retry at once. A
 * main document that is not the error page clears the count of failed tries. Refresh keys from the
 * page or from the kit's controls reach OnWindowKey, which reloads or returns to the entry
 * address.
 */
#include "forms/browser_form.h"

#include "base/log.h"
#include "base/url_parts.h"
#include "components/engine/cef_manager.h"
#include "components/engine/cef_native_control.h"
#include "components/engine/error_page.h"
#include "components/engine/network_watch.h"
#include "forms/show_message_box.h"
#include "native/shell.h"
#include "ui/global_manager.h"

namespace {

PageProblem ProblemOf(const components::LoadFailure& failure) {
  using Kind = components::LoadFailure::Kind;
  switch (failure.kind) {
    case Kind::kUnreachable: return PageProblem::kUnreachable;
    case Kind::kHttpError: return PageProblem::kHttpError;
    case Kind::kEmptyAnswer: return PageProblem::kEmptyAnswer;
    case Kind::kInsecure: return PageProblem::kInsecure;
    case Kind::kTooManyRedirects: return PageProblem::kTooManyRedirects;
    case Kind::kStalled: return PageProblem::kStalled;
    case Kind::kStopped: return PageProblem::kStopped;
  }
  // Reached only for a value outside the listed kinds; it is treated as unreachable.
  return PageProblem::kUnreachable;
}

// The page in the skin's words and colours.
ErrorPageContent ContentFromSkin(PageProblem problem, int http_status) {
  ErrorPageContent content;
  content.title = ui::GlobalManager::GetLanguageText("STRID_ERROR_TITLE");
  content.problem = ProblemSentence(ui::GlobalManager::GetLanguageText(ProblemTextKey(problem)), http_status);
  content.hint = ui::GlobalManager::GetLanguageText("STRID_ERROR_AUTO_RETRY");
  content.retry = ui::GlobalManager::GetLanguageText("STRID_ERROR_RETRY");
  // A colour of 0 counts as unset and leaves the field as ErrorPageContent starts it, so the page
  // falls back to its own colour there.
  auto color = [](const char* name, std::string& into) {
    if (std::uint32_t argb = ui::GlobalManager::GetColor(name)) into = CssColor(argb);
  };
  color("panel_bk", content.background);
  color("textdefaultcolor", content.text);
  color("text_muted", content.muted);
  color("gold", content.accent);
  return content;
}

}  // namespace

// Pages may start the desktop's browser three times at once, then once per two seconds.
BrowserForm::BrowserForm()
    : operator_documents_(OperatorHosts::FromBuild()), desktop_opens_(kDesktopOpenBurst, kDesktopOpenInterval) {}
BrowserForm::~BrowserForm() = default;

bool IsRefreshKey(const ui::EventArgs& key) {
  if (key.type != ui::EventType::kKeyDown) return false;
  return key.key == ui::Key::kF5 || (key.key == ui::Key::kR && (key.modifiers & ui::kModControl));
}

bool IsRefreshKeyBypassingCache(const ui::EventArgs& key) {
  // Ctrl must be held: Ctrl+F5 passes on F5, Ctrl+Shift+R on Shift, while plain F5 and Ctrl+R
  // alone answer false and reload normally.
  if (!IsRefreshKey(key) || !(key.modifiers & ui::kModControl)) return false;
  return key.key == ui::Key::kF5 || (key.modifiers & ui::kModShift);
}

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
  // Without a browser no hooks or first page are set up, yet the window is still built and
  // browser() stays null.
  if (browser_ != nullptr) {
    browser_->AttachLoadEnd(ToWeakCallback([this](int) {
      // Registered at every load end, so each newly loaded page gets ShowMessageBox again.
      RegisterShowMessageBox(*browser_, *this);
      OnPageLoaded();
    }));
    browser_->AttachBeforeNavigate(
        ToWeakCallback([this](const components::BrowseRequest& request) { return OnBeforeNavigate(request); }));
    browser_->AttachNewWindow(
        ToWeakCallback([this](const components::NewWindowRequest& request) { return OnNewWindow(request); }));
    browser_->AttachDocumentLoaded(ToWeakCallback([this] { OnMainDocumentLoaded(); }));
    browser_->AttachLoadFailed(
        ToWeakCallback([this](const components::LoadFailure& failure) { OnLoadFailed(failure); }));
    browser_->AttachErrorPageRetry(ToWeakCallback([this] { RetryIfStillFailing(); }));
    browser_->AttachPageClose(ToWeakCallback([this] { OnPageClose(); }));
    browser_->AttachPageKey(ToWeakCallback([this](const native::KeyEvent& event) { return OnAnyKey(event); }));
    network_watch_ = std::make_unique<components::NetworkWatch>(ToWeakCallback([this] { RetryIfStillFailing(); }));
    LoadFirstPage();
    // Only the windowed control is created early.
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

void BrowserForm::RefreshOrReturn(bool bypass_cache) {
  if (browser_ == nullptr) return;
  // From the error page, or from a page whose address is off the game origin, a reload would show
  // the same again, so the entry address is loaded instead.
  if (browser_->IsShowingErrorPage() || !operator_documents_.IsGameOrigin(browser_->GetShownAddress())) {
    browser_->LoadAddress(EntryAddress());
  } else {
    browser_->Refresh(bypass_cache);
  }
}

void BrowserForm::ShowProblem(PageProblem problem, int http_status) {
  if (browser_ == nullptr) return;
  // The post-increment makes the first error page wait RetryDelay(0) and the next RetryDelay(1),
  // until a real document clears the count.
  const std::chrono::seconds delay = RetryDelay(failed_retries_++);
  base::LogInfo(GetWindowClassName() + ": error page shown (" + std::string(ProblemTextKey(problem)) +
                (http_status ? " " + std::to_string(http_status) : "") + "), next try in " +
                std::to_string(delay.count()) + " s");
  browser_->ShowErrorPage(ErrorPageHtml(ContentFromSkin(problem, http_status), components::kErrorPageRetryAddress));
  // Assigning a new timer replaces any earlier one, so only one timed retry waits at a time.
  retry_timer_ = base::ScopedSource::Timeout(delay, ToWeakCallback([this] { RetryIfStillFailing(); }));
}

void BrowserForm::RetryIfStillFailing() {
  // The player may have gone elsewhere meanwhile (the back button, a page's own link).
  if (browser_ == nullptr || !browser_->IsShowingErrorPage()) return;
  // Cleared before loading so the pending timer does not fire a second retry during the new load.
  retry_timer_.Reset();
  browser_->LoadAddress(EntryAddress());
}

void BrowserForm::OnLoadFailed(const components::LoadFailure& failure) {
  ShowProblem(ProblemOf(failure), failure.http_status);
}

void BrowserForm::OnMainDocumentLoaded() {
  // The error page's own document also arrives here; only a real page resets the failures and the
  // pending retry.
  if (browser_ != nullptr && !browser_->IsShowingErrorPage()) {
    failed_retries_ = 0;
    retry_timer_.Reset();
  }
  OnDocumentLoaded();
}

bool BrowserForm::OnWindowKey(const ui::EventArgs& key) {
  if (!IsRefreshKey(key)) return false;
  RefreshOrReturn(IsRefreshKeyBypassingCache(key));
  return true;
}

void BrowserForm::OnPageClose() {
  base::LogPageEvent(GetWindowClassName() + ": the page's window.close() does nothing here");
}

bool BrowserForm::OnAnyKey(const native::KeyEvent& event) {
  // Key releases and keys the input method takes never refresh, so typing in a composition is left
  // alone.
  if (event.type != native::KeyEvent::Type::kDown || event.taken_by_input_method) return false;
  ui::EventArgs key;
  key.type = ui::EventType::kKeyDown;
  key.sender = GetFocus();
  key.key = event.key;
  key.modifiers = event.modifiers;
  return OnWindowKey(key);
}

bool BrowserForm::OnNativeKey(const native::KeyEvent& event) {
  // The window's refresh keys come first; the kit's controls see the key only when the window did
  // not take it.
  return OnAnyKey(event) || ShadowWndBase::OnNativeKey(event);
}
