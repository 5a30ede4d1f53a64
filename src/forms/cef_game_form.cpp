#include "forms/cef_game_form.h"

#include "base/log.h"
#include <utility>

#include "build_config.h"
#include "components/engine/cef_control_base.h"
#include "components/engine/cef_manager.h"
#include "forms/game_title.h"
#include "forms/window_messages.h"

CefGameForm::CefGameForm(std::string game_address, std::chrono::milliseconds hang_bound)
    : game_address_(std::move(game_address)), hang_bound_(hang_bound) {}

CefGameForm::~CefGameForm() {
  if (PageHangNotice* notice = hang_notice_.get()) notice->Dismiss();
}

std::string CefGameForm::GetWindowClassName() const { return kClassName; }
std::string CefGameForm::GetSkinFile() { return "game.xml"; }

void CefGameForm::LoadFirstPage() { browser()->LoadAddress(game_address_); }

void CefGameForm::InitBrowserWindow() {
  title_label_ = dynamic_cast<ui::Label*>(FindControl("label_title"));
  CenterWindow();

  ShowSizeButtons(true);
  left_strip_ = FindControl("size_left");
  right_strip_ = FindControl("size_right");
  bottom_strip_ = FindControl("size_bottom");
  caption_band_ = FindControl("caption_band");
  SetTitle();
  if (browser() != nullptr) {
    browser()->AttachResponsiveChanged(ToWeakCallback([this](bool responsive) { OnResponsiveChanged(responsive); }));
    browser()->AttachPageFullscreen(ToWeakCallback([this](bool fullscreen) { OnPageFullscreen(fullscreen); }));
  }
}

bool CefGameForm::OnWindowKey(const ui::EventArgs& key) {
  if (key.type != ui::EventType::kKeyDown || key.key != ui::Key::kF11) return BrowserForm::OnWindowKey(key);
  if (page_fullscreen_) {
    // The page leaves its fullscreen as it would by Escape; the engine's word of it restores the window.
    if (browser() != nullptr) browser()->LeavePageFullscreen();
  } else {
    FillScreen(!fullscreen_);
  }
  return true;
}

void CefGameForm::OnPageFullscreen(bool fullscreen) {
  page_fullscreen_ = fullscreen;
  FillScreen(fullscreen);
}

void CefGameForm::FillScreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  fullscreen_ = fullscreen;
  base::LogInfo(fullscreen ? "the game fills the screen" : "the game leaves the fullscreen");
  for (ui::Control* frame : {caption_band_, left_strip_, right_strip_, bottom_strip_}) {
    if (frame != nullptr) frame->SetVisible(!fullscreen);
  }
  SetFullscreen(fullscreen);
}

void CefGameForm::OnResponsiveChanged(bool responsive) {
  if (!responsive) {
    WatchForHang();
    return;
  }
  hang_timer_.Reset();
  if (PageHangNotice* notice = hang_notice_.get()) {
    base::LogInfo("the game page answers again; its notice is gone");
    notice->Dismiss();
  }
}

void CefGameForm::WatchForHang() {
  hang_timer_ = base::ScopedSource::Timeout(hang_bound_, ToWeakCallback([this] { AskAboutHang(); }));
}

void CefGameForm::AskAboutHang() {
  components::CefControlBase* game = browser();
  if (game == nullptr || game->GetBrowserHandler()->IsWebProcessResponsive() || hang_notice_) return;
  base::LogInfo("the game page has not answered for " + std::to_string(hang_bound_.count()) +
                " ms; the player is asked to wait or reload");
  hang_notice_ = ui::WindowRef<PageHangNotice>(
      PageHangNotice::Show(*this, ToWeakCallback([this](PageHangNotice::Choice choice) {
        hang_notice_ = {};
        if (choice == PageHangNotice::Choice::kWait) {
          base::LogInfo("the player waits for the game page");
          WatchForHang();
          return;
        }
        base::LogInfo("the player reloads the game page in a new web process");
        hang_timer_.Reset();
        if (browser() != nullptr) browser()->LoadInNewWebProcess(game_address_);
      })));
}

// The game's own pages go wherever they like, and what they open replaces the game page: the game
// runs in this one window. What anyone else's frame opens goes to the desktop's browser instead, so
// that it can never take the game window's place.
bool CefGameForm::OnBeforeNavigate(const components::BrowseRequest&) { return false; }

bool CefGameForm::OnNewWindow(const components::NewWindowRequest& request) {
  if (AskedByOperator(request)) return true;
  OpenOnDesktop(request.target);
  return false;
}

void CefGameForm::SetTitle() {
  std::optional<std::string> title = GameTitleFromAddress(game_address_);
  if (!title) {
    SetWindowText(build_config::kProductName);
    return;
  }
  if (title_label_ != nullptr) title_label_->SetText(*title);
  SetWindowText(*title);
}

ui::LResult CefGameForm::HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) {
  if (msg == ui::WM_SIZE) {
    OnSize(wparam);
  } else if (msg == ui::WM_ACTIVATE) {
    OnActivate(wparam != ui::WA_INACTIVE);
  }
  return BrowserForm::HandleMessage(msg, wparam, lparam, handled);
}

void CefGameForm::OnSize(ui::WParam type) {
  const bool maximized = type == ui::SIZE_MAXIMIZED;
  // However the window got maximised (its button, a double click on the caption, the window
  // manager), the buttons show the one action that applies.
  ShowSizeButtons(maximized);
  SetStripWidth(maximized ? kMaximizedStripWidth : kStripWidth);
}

void CefGameForm::SetStripWidth(int width) {
  if (left_strip_ == nullptr) return;
  left_strip_->SetFixedWidth(width);
  if (right_strip_ != nullptr) right_strip_->SetFixedWidth(width);
  if (bottom_strip_ != nullptr) bottom_strip_->SetFixedHeight(width);
}

void CefGameForm::OnActivate(bool active) {
  components::CefControlBase* game = browser();
  if (game == nullptr) return;
  if (!active) {
    game->SetAudioMuted(true);
  } else {
    game->SetFocus();
    game->SetAudioMuted(false);
  }
  // The engine's log tells what the page's sound did, for support and for tests: nothing else shows it.
  if (game->HasBrowser()) {
    base::LogInfo(game->IsAudioMuted() ? "game audio muted" : "game audio unmuted");
  }
}

bool CefGameForm::OnClicked(const ui::EventArgs& args) {
  if (args.sender == nullptr || args.sender->GetName() != "btn_close") return true;
  CloseToLogin();
  return true;
}

void CefGameForm::OnPageClose() {
  base::LogInfo("the game page closed its window");
  CloseToLogin();
}

void CefGameForm::CloseToLogin() {
  ShowWindow(false, true);
  Close(1);
  BackToLogin();
}

void CefGameForm::BackToLogin() {
  if (sent_back_to_login_) return;
  sent_back_to_login_ = true;
  ui::PostMessage(start_window(), kBackToLoginRequest, 0, 0);
  ui::PostMessage(start_window(), ui::WM_MOVE, 0, 0);
}

void CefGameForm::OnClosing() {
  // Closed by the window manager (Alt+F4, the taskbar) rather than by its own button, the game window
  // still hands the player back to the start and login windows: they are hidden, and without them
  // the program would run on with nothing on screen that could ever end it.
  BackToLogin();
}
