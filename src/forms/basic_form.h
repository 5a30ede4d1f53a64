#pragma once

#include <string>

#include "build_config.h"
#include "forms/launch_settings.h"
#include "ui/window_impl_base.h"
#include "ui/window_ref.h"

class CefForm;
class CefGameForm;

// The start window, and the hub of the others: it makes the login window with the player's launch
// values and keeps it at a fixed offset over itself, opens the game window when the login page asks,
// and comes back with the login page when the game window closes. Closing it ends the program.
class BasicForm : public ui::WindowImplBase {
 public:
  static constexpr char kClassName[] = "Game_start";
  // Where the login window stands, from the start window's outer corner to its own.
  static constexpr int kLoginOffsetX = 482;
  static constexpr int kLoginOffsetY = 288;

  // The login page's base address is the build's; tests point it at a server of their own.
  explicit BasicForm(LaunchSettings launch_settings, std::string access_address = build_config::kAccessAddress);
  ~BasicForm() override;

  std::string GetWindowClassName() const override;
  ui::LResult HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  void InitWindow() override;
  bool BuildContent() override;
  ui::LResult OnClose(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  std::string GetSkinFolder() override;
  std::string GetSkinFile() override;

  CefForm* login_window() const { return login_window_.get(); }
  CefGameForm* game_window() const { return game_window_.get(); }

 private:
  bool OnClicked(const ui::EventArgs& args);
  void OpenLoginWindow();
  void PlaceLoginWindow();
  void OpenGameWindow(const std::string& game_address);
  void BackToLogin();

  ui::WindowRef<CefForm> login_window_;
  ui::WindowRef<CefGameForm> game_window_;
  LaunchSettings launch_settings_;
  std::string access_address_;
};
