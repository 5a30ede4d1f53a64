#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "forms/browser_form.h"
#include "forms/launch_settings.h"
#include "forms/navigation_policy.h"

// The login window: the operator's login page, loaded with the player's launch values. It stays
// hidden until the page can be used (its document has come, or the client's error page stands in its
// place), or at most kShowBound, and keeps the login browser to the operator's own pages, hands pages
// that want a new window to the desktop's browser, and asks the start window for the game window when
// the page heads for the game.
class CefForm : public BrowserForm {
 public:
  static constexpr char kClassName[] = "Game_login";
  // The longest the player waits for the window, whatever its page does.
  static constexpr std::chrono::seconds kShowBound{15};

  CefForm(LaunchSettings launch_settings, std::string access_address);
  ~CefForm() override;

  // True once the window may stand beside the start window: its page has finished a load, or the
  // player has come back from the game.
  bool IsReadyToShow() const { return shown_ || loaded_page_ || back_from_game_; }
  // The game window has opened: the window hides and stays hidden, whatever its page does meanwhile.
  void HideForGame();
  // The player is back from the game: the login page loads again, and the window comes back with
  // the start window even when its page never finished a load.
  void BackFromGame();
  // The composed login address.
  const std::string& login_address() const { return login_address_; }

  std::string GetWindowClassName() const override;
  std::string GetSkinFile() override;

 private:
  void LoadFirstPage() override;
  void InitBrowserWindow() override;
  bool OnBeforeNavigate(const components::BrowseRequest& request) override;
  bool OnNewWindow(const components::NewWindowRequest& request) override;
  const std::string& EntryAddress() const override { return login_address_; }
  void OnPageLoaded() override;
  void OnDocumentLoaded() override;
  // Shows the window the first time it is ready: later loads leave it as the player has it, and the
  // keyboard with whoever has it.
  void ShowOnce();
  bool OnClicked(const ui::EventArgs& args) override;
  void OnClosing() override;
  void ReloadPage();

  LaunchSettings launch_settings_;
  std::string access_address_;
  std::string login_address_;
  LoginNavigationPolicy policy_;
  bool loaded_page_ = false;
  bool shown_ = false;
  base::ScopedSource show_bound_;
  bool game_open_ = false;
  bool back_from_game_ = false;
};
