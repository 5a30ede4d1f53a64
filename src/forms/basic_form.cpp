#include "forms/basic_form.h"

#include <chrono>
#include <memory>
#include <utility>

#include "base/log.h"
#include "base/message_loop.h"
#include "base/url_parts.h"
#include "build_config.h"
#include "base/thread_registry.h"
#include "components/engine/cef_manager.h"
#include "components/kit/toast.h"
#include "forms/cef_form.h"
#include "forms/cef_game_form.h"
#include "forms/window_messages.h"
#include "ui/global_manager.h"

namespace {
// The login window is made without WS_VISIBLE: it stays hidden until its page has loaded, and a window
// shown and hidden again in one go can flash on screen empty.
constexpr ui::WindowStyle kLoginStyle = ui::WS_OVERLAPPEDWINDOW;
constexpr ui::WindowStyle kGameStyle = ui::WS_VISIBLE | ui::WS_MAXIMIZE | ui::WS_OVERLAPPEDWINDOW;
// Long enough to be read while the login page comes.
constexpr std::chrono::seconds kDataNoticeDuration{10};
}  // namespace

BasicForm::BasicForm(LaunchSettings launch_settings, std::string access_address)
    : launch_settings_(std::move(launch_settings)), access_address_(std::move(access_address)) {}
BasicForm::~BasicForm() = default;

std::string BasicForm::GetWindowClassName() const { return kClassName; }
std::string BasicForm::GetSkinFolder() { return "cef"; }
std::string BasicForm::GetSkinFile() { return "basic.xml"; }

bool BasicForm::BuildContent() {
  // The login page is what the player waits for. Its window, and with it the request for the page,
  // comes before this window's own skin is read and laid out, so that the engine starts its web
  // process and fetches the page while the kit builds and shows this window. Nothing of the login
  // window shows before its page has loaded, and that takes turns of the loop this window is shown by.
  OpenLoginWindow();
  if (WindowImplBase::BuildContent()) return true;
  // This window is refused; a hidden login window owned by nothing would keep the client running.
  if (CefForm* login = login_window_.get()) login->Close(1);
  return false;
}

void BasicForm::InitWindow() {
  SetWindowText(build_config::kProductName);
  GetRoot()->AttachBubbledEvent(ui::EventType::kClick,
                                ToWeakCallback([this](const ui::EventArgs& args) { return OnClicked(args); }));
  // Said once, over this window as it shows: otherwise the player finds out only at the next start,
  // logged out.
  if (components::CefManager::GetInstance()->KeepsDataInMemory()) {
    base::PostTask(base::kThreadUI, ToWeakCallback([this] {
                     base::LogInfo("the player is told that the login will not be remembered");
                     components::Toast::Show(ui::GlobalManager::GetLanguageText("STRID_DATA_IN_MEMORY"), this,
                                             kDataNoticeDuration);
                   }));
  }
}

void BasicForm::OpenLoginWindow() {
  if (login_window_) return;
  auto login = std::make_unique<CefForm>(launch_settings_, access_address_);
  login->SetStartWindow(GetHWND());
  login_window_ = ui::CreateWindow(std::move(login), this, CefForm::kClassName, kLoginStyle, 0,
                                   components::CefManager::GetInstance()->IsOffscreenRendering());
  if (CefForm* created = login_window_.get()) created->ShowWindow(false, false);
}

ui::LResult BasicForm::HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) {
  switch (msg) {
    case ui::WM_MOVE:
      PlaceLoginWindow();
      break;
    case kOpenGameRequest:
      if (const auto* address = ui::PostedPayload<const std::string>(lparam)) OpenGameWindow(*address);
      break;
    case kBackToLoginRequest:
      BackToLogin();
      break;
    default:
      break;
  }
  return WindowImplBase::HandleMessage(msg, wparam, lparam, handled);
}

void BasicForm::PlaceLoginWindow() {
  CefForm* login = login_window_.get();
  if (login == nullptr || !IsWindowVisible()) return;
  const ui::Rect start = GetWindowRect();
  const ui::Rect current = login->GetWindowRect();
  const ui::Rect placed = ui::Rect::FromXYWH(start.left + kLoginOffsetX, start.top + kLoginOffsetY,
                                             current.Width(), current.Height());
  // Until its page has loaded once the login window is only placed: an empty panel over the start
  // window would show nothing the player can use. Back from the game it always comes: its page is
  // on its way again, and without it the player could not log in.
  ui::PosFlags flags = ui::SWP_NOACTIVATE;
  if (login->IsReadyToShow()) flags |= ui::SWP_SHOWWINDOW;
  login->SetPos(placed, flags, ui::HWND_TOP);
}

void BasicForm::OpenGameWindow(const std::string& game_address) {
  // One game at a time: a page that asks again and again would otherwise cover the desktop with
  // maximised windows. The request's address goes with its message.
  if (game_window_) {
    base::LogPageEvent("game window already open, request dropped: " + base::AddressForLog(game_address));
    return;
  }
  auto game = std::make_unique<CefGameForm>(game_address);
  game->SetStartWindow(GetHWND());
  game_window_ = ui::CreateWindow(std::move(game), ui::WindowHandle(), CefGameForm::kClassName, kGameStyle, 0,
                                  components::CefManager::GetInstance()->IsOffscreenRendering());
  // A game window whose skin cannot load has been refused (the kit has said so): the player keeps
  // the windows there are rather than being left with none.
  if (!game_window_) return;
  if (CefForm* login = login_window_.get()) login->HideForGame();
  ShowWindow(false, true);
}

void BasicForm::BackToLogin() {
  if (CefForm* login = login_window_.get()) login->BackFromGame();
  ShowWindow(true, true);
}

bool BasicForm::OnClicked(const ui::EventArgs& args) {
  if (args.sender == nullptr || args.sender->GetName() != "btn_close") return true;
  if (CefForm* login = login_window_.get()) {
    login->SetPos(ui::Rect{}, ui::SWP_HIDEWINDOW | ui::SWP_NOACTIVATE, GetHWND());
    login->Close(1);
  }
  Close(1);
  return true;
}

ui::LResult BasicForm::OnClose(ui::MessageId, ui::WParam, ui::LParam, bool& handled) {
  base::PostQuitMessage(0);
  handled = false;
  return 0;
}
