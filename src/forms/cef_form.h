#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/token_bucket.h"
#include "components/kit/shadow_wnd.h"
#include "forms/launch_settings.h"
#include "forms/navigation_policy.h"

namespace components {
class CefControlBase;
struct BrowseRequest;
}  // namespace components

// The login window: the operator's login page, loaded with the player's launch values. It stays
// hidden until the page has loaded, keeps the login browser to the operator's own pages, hands pages
// that want a new window to the desktop's browser, and asks the start window for the game window when
// the page heads for the game.
class CefForm : public components::ShadowWndBase {
 public:
  static constexpr char kClassName[] = "Game_login";
  // How often pages may start the desktop's browser: a few at once, then one every two seconds.
  static constexpr int kDesktopOpenBurst = 3;
  static constexpr std::chrono::seconds kDesktopOpenInterval{2};

  CefForm(LaunchSettings launch_settings, std::string access_address);
  ~CefForm() override;

  // Where the open-game request goes; set before the window is created.
  void SetStartWindow(ui::WindowHandle start_window) { start_window_ = start_window; }

  // True once the window may stand beside the start window: its page has finished a load, or the
  // player has come back from the game.
  bool IsReadyToShow() const { return loaded_page_ || back_from_game_; }
  // The game window has opened: the window hides and stays hidden, whatever its page does meanwhile.
  void HideForGame();
  // The player is back from the game: the login page loads again, and the window comes back with
  // the start window even when its page never finished a load.
  void BackFromGame();
  // The composed login address.
  const std::string& login_address() const { return login_address_; }

  std::string GetWindowClassName() const override;
  void InitWindow() override;
  std::unique_ptr<ui::Control> CreateControl(std::string_view class_name) override;
  ui::LResult OnClose(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  std::string GetSkinFolder() override;
  std::string GetSkinFile() override;

 private:
  bool OnClicked(const ui::EventArgs& args);
  void OnLoadEnd(int http_status);
  bool OnBeforeNavigate(const components::BrowseRequest& request);
  bool OnNewWindow(const std::string& target);
  void ReloadPage();

  components::CefControlBase* browser_ = nullptr;
  ui::WindowHandle start_window_;
  LaunchSettings launch_settings_;
  std::string access_address_;
  std::string login_address_;
  LoginNavigationPolicy policy_;
  base::TokenBucket desktop_opens_;
  bool loaded_page_ = false;
  bool game_open_ = false;
  bool back_from_game_ = false;
};

// The browser control for a "CefControl" element of the program's windows.
std::unique_ptr<ui::Control> CreateBrowserControl(std::string_view class_name);
