#include "forms/cef_game_form.h"

#include <utility>

#include "build_config.h"
#include "components/engine/cef_control_base.h"
#include "components/engine/cef_manager.h"
#include "forms/cef_form.h"
#include "forms/game_title.h"
#include "forms/show_message_box.h"
#include "forms/window_messages.h"

CefGameForm::CefGameForm(std::string game_address) : game_address_(std::move(game_address)) {}
CefGameForm::~CefGameForm() = default;

std::string CefGameForm::GetWindowClassName() const { return kClassName; }
std::string CefGameForm::GetSkinFolder() { return "cef"; }
std::string CefGameForm::GetSkinFile() { return "game.xml"; }

std::unique_ptr<ui::Control> CefGameForm::CreateControl(std::string_view class_name) {
  return CreateBrowserControl(class_name);
}

void CefGameForm::InitWindow() {
  GetRoot()->AttachBubbledEvent(ui::kEventClick,
                                ToWeakCallback([this](const ui::EventArgs& args) { return OnClicked(args); }));
  browser_ = dynamic_cast<components::CefControlBase*>(FindControl("cef_control"));
  title_label_ = dynamic_cast<ui::Label*>(FindControl("label_title"));
  if (browser_ != nullptr) {
    browser_->AttachLoadEnd(ToWeakCallback([this](int status) { OnLoadEnd(status); }));
    // The game's own pages go wherever they like, and what they open replaces the game page: the
    // game runs in this one window.
    browser_->AttachBeforeNavigate([](const components::BrowseRequest&) { return false; });
    browser_->AttachNewWindow(ToWeakCallback([](const std::string&) { return true; }));
    browser_->LoadAddress(game_address_);
  }
  CenterWindow();

  max_button_ = FindControl("maxbtn");
  restore_button_ = FindControl("restorebtn");
  ShowSizeButtons(true);
  left_strip_ = FindControl("size_left");
  right_strip_ = FindControl("size_right");
  bottom_strip_ = FindControl("size_bottom");
  SetTitle();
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

void CefGameForm::OnLoadEnd(int) {
  if (browser_ != nullptr) RegisterShowMessageBox(*browser_, *this);
}

ui::LResult CefGameForm::HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) {
  if (msg == ui::WM_SIZE) {
    OnSize(wparam);
  } else if (msg == ui::WM_ACTIVATE) {
    OnActivate(wparam != ui::WA_INACTIVE);
  }
  return ShadowWndBase::HandleMessage(msg, wparam, lparam, handled);
}

void CefGameForm::OnSize(ui::WParam type) {
  const bool maximized = type == ui::SIZE_MAXIMIZED;
  // However the window got maximised (its button, a double click on the caption, the window
  // manager), the buttons show the one action that applies.
  ShowSizeButtons(maximized);
  SetStripWidth(maximized ? kMaximizedStripWidth : kStripWidth);
}

void CefGameForm::ShowSizeButtons(bool maximized) {
  if (max_button_ == nullptr || restore_button_ == nullptr) return;
  max_button_->SetFadeVisible(!maximized);
  restore_button_->SetFadeVisible(maximized);
}

void CefGameForm::SetStripWidth(int width) {
  if (left_strip_ == nullptr) return;
  left_strip_->SetFixedWidth(width);
  if (right_strip_ != nullptr) right_strip_->SetFixedWidth(width);
  if (bottom_strip_ != nullptr) bottom_strip_->SetFixedHeight(width);
}

void CefGameForm::OnActivate(bool active) {
  if (browser_ == nullptr) return;
  if (!active) {
    browser_->SetAudioMuted(true);
  } else {
    browser_->SetFocus();
    browser_->SetAudioMuted(false);
  }
  // The engine's log tells what the page's sound did, for support and for tests: nothing else shows it.
  if (browser_->HasBrowser()) {
    components::CefManager::GetInstance()->Log(browser_->IsAudioMuted() ? "game audio muted" : "game audio unmuted");
  }
}

bool CefGameForm::OnClicked(const ui::EventArgs& args) {
  if (args.sender == nullptr || args.sender->GetName() != "btn_close") return true;
  ShowWindow(false, true);
  Close(1);
  BackToLogin();
  return true;
}

void CefGameForm::BackToLogin() {
  if (sent_back_to_login_) return;
  sent_back_to_login_ = true;
  ui::PostMessage(start_window_, kBackToLoginRequest, 0, 0);
  ui::PostMessage(start_window_, ui::WM_MOVE, 0, 0);
}

ui::LResult CefGameForm::OnClose(ui::MessageId, ui::WParam, ui::LParam, bool& handled) {
  // Closed by the window manager (Alt+F4, the taskbar) rather than by its own button, the game window
  // still hands the player back to the start and login windows: they are hidden, and without them
  // the program would run on with nothing on screen that could ever end it.
  BackToLogin();
  components::CefManager::GetInstance()->QuitWhenBrowsersClosed(0);
  handled = false;
  return 0;
}
