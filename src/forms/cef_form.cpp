#include "forms/cef_form.h"

#include <utility>

#include "base/log.h"
#include "base/freed_memory.h"
#include "base/thread_registry.h"
#include "base/url_parts.h"
#include "components/engine/cef_control_base.h"
#include "components/engine/cef_manager.h"
#include "forms/login_address.h"
#include "forms/window_messages.h"

CefForm::CefForm(LaunchSettings launch_settings, std::string access_address)
    : launch_settings_(std::move(launch_settings)),
      access_address_(std::move(access_address)),
      policy_(OperatorHosts::FromBuild()) {}

CefForm::~CefForm() = default;

std::string CefForm::GetWindowClassName() const { return kClassName; }
std::string CefForm::GetSkinFile() { return "cef.xml"; }

void CefForm::LoadFirstPage() {
  login_address_ = ComposeLoginAddress(access_address_, launch_settings_.user_id, launch_settings_.second_id,
                                       launch_settings_.login_token);
  browser()->LoadAddress(login_address_);
  // A page that never comes whole (a server that takes the connection and says nothing, an image of
  // another host's that hangs) must not keep the player waiting with nothing to act on.
  show_bound_ = base::ScopedSource::Timeout(kShowBound, ToWeakCallback([this] {
    base::LogInfo("login window shown before its page came, after " + std::to_string(kShowBound.count()) + " s");
    ShowOnce();
  }));
}

void CefForm::InitBrowserWindow() { ShowWindow(false, true); }

void CefForm::OnPageLoaded() {
  const bool first_load = !loaded_page_;
  loaded_page_ = true;
  ShowOnce();
  // The start is over once the login page is there: what building and drawing the windows freed
  // (the skins' text, the images' compressed bytes and decoding buffers) stays in the process
  // otherwise, for its whole run.
  if (first_load) base::ReleaseFreedMemory();
}

void CefForm::OnDocumentLoaded() { ShowOnce(); }

void CefForm::ShowOnce() {
  show_bound_.Reset();
  // A page that loads behind the game (a redirect, a timer) must not cover the game and take its
  // focus, which would mute it; the window comes back with the start window after the game.
  if (shown_ || game_open_) return;
  shown_ = true;
  ShowWindow(true, true);
}

bool CefForm::OnBeforeNavigate(const components::BrowseRequest& request) {
  const NavigationVerdict verdict =
      policy_.Check(request.url, {request.referrer, request.page, request.client_initiated});
  if (verdict != NavigationVerdict::kProceed && verdict != NavigationVerdict::kOpenGame && request.is_redirect) {
    base::LogPageEvent("redirect cancelled by the address rules: " + base::AddressForLog(request.url));
    // The client's own load sent elsewhere has no page to stay on: the player is told, not left with
    // the empty window. The window answers after the engine has taken the cancel.
    if (request.client_initiated) {
      base::PostTask(base::kThreadUI, ToWeakCallback([this] { ShowProblem(PageProblem::kNotAllowed); }));
    }
  }
  switch (verdict) {
    case NavigationVerdict::kProceed:
      return false;
    case NavigationVerdict::kCancel:
      return true;
    case NavigationVerdict::kRefuseGame:
      base::LogPageEvent("game window refused, not a game host: " + base::AddressForLog(request.url));
      return true;
    case NavigationVerdict::kRefuseForeignGame:
      base::LogPageEvent("game window refused, asked by a document not the operator's: " +
                         base::AddressForLog(request.referrer) + " (" + base::AddressForLog(request.url) + ")");
      return true;
    case NavigationVerdict::kOpenGame:
      // The address goes with the message; should the start window be gone, it goes with it.
      ui::PostMessage(start_window(), kOpenGameRequest, 0, std::make_unique<std::string>(request.url));
      return true;
  }
  return false;
}

bool CefForm::OnNewWindow(const components::NewWindowRequest& request) {
  // The browser hands on web addresses only, so nothing but the desktop's web browser is started.
  OpenOnDesktop(request.target);
  // In place too, where it meets the address rules, but only for the operator: anyone else's frame
  // would put its own page at the top of the login window, bridge and all, in a window that shows no
  // address, where the player cannot tell it from the operator's.
  return AskedByOperator(request);
}

void CefForm::HideForGame() {
  game_open_ = true;
  ShowWindow(false, true);
}

void CefForm::BackFromGame() {
  game_open_ = false;
  back_from_game_ = true;
  ReloadPage();
}

void CefForm::ReloadPage() {
  if (browser() == nullptr) return;
  // When no page ever finished loading (the access address led straight to the game, so the
  // navigation was cancelled before anything was committed) a reload has nothing to reload.
  if (loaded_page_) {
    RefreshOrReturn();
  } else {
    browser()->LoadAddress(login_address_);
  }
}

bool CefForm::OnClicked(const ui::EventArgs& args) {
  if (args.sender == nullptr || browser() == nullptr) return true;
  const std::string& name = args.sender->GetName();
  if (name == "btn_dev_tool") {
    if (browser()->IsAttachedDevTools()) {
      browser()->DettachDevTools();
    } else {
      browser()->AttachDevTools(nullptr);
    }
  } else if (name == "btn_back") {
    browser()->GoBack();
  } else if (name == "btn_forward") {
    browser()->GoForward();
  } else if (name == "btn_refresh") {
    RefreshOrReturn();
  }
  return true;
}

void CefForm::OnClosing() {
  if (browser() != nullptr) browser()->SetFadeVisible(false);
}
