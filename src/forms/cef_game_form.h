#pragma once

#include <memory>
#include <string>

#include "components/kit/shadow_wnd.h"
#include "ui/label.h"

namespace components {
class CefControlBase;
}

// The game window: the game page in a resizable window of its own that opens maximised, titled from
// the game address. Its sound is muted while another window is active; its close button takes the
// player back to the start and login windows.
class CefGameForm : public components::ShadowWndBase {
 public:
  static constexpr char kClassName[] = "Game_client";
  // Thickness of the edge strips, restored and maximised.
  static constexpr int kStripWidth = 2;
  static constexpr int kMaximizedStripWidth = 1;

  explicit CefGameForm(std::string game_address);
  ~CefGameForm() override;

  // Where the back-to-login request goes; set before the window is created.
  void SetStartWindow(ui::WindowHandle start_window) { start_window_ = start_window; }
  const std::string& game_address() const { return game_address_; }

  std::string GetWindowClassName() const override;
  ui::LResult HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  void InitWindow() override;
  std::unique_ptr<ui::Control> CreateControl(std::string_view class_name) override;
  ui::LResult OnClose(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  std::string GetSkinFolder() override;
  std::string GetSkinFile() override;

 private:
  bool OnClicked(const ui::EventArgs& args);
  void OnLoadEnd(int http_status);
  void OnSize(ui::WParam type);
  void OnActivate(bool active);
  void SetStripWidth(int width);
  // Shows the maximise button or the restore button, whichever fits the window's state.
  void ShowSizeButtons(bool maximized);
  void SetTitle();
  // Asks the start window, once, to come back with the login page.
  void BackToLogin();

  components::CefControlBase* browser_ = nullptr;
  std::string game_address_;
  ui::WindowHandle start_window_;
  ui::Label* title_label_ = nullptr;
  ui::Control* left_strip_ = nullptr;
  ui::Control* right_strip_ = nullptr;
  ui::Control* bottom_strip_ = nullptr;
  ui::Control* max_button_ = nullptr;
  ui::Control* restore_button_ = nullptr;
  bool sent_back_to_login_ = false;
};
