#pragma once

#include <memory>
#include <string>

#include "forms/browser_form.h"
#include "ui/label.h"

// The game window: the game page in a resizable window of its own that opens maximised, titled from
// the game address. Its sound is muted while another window is active; its close button takes the
// player back to the start and login windows.
class CefGameForm : public BrowserForm {
 public:
  static constexpr char kClassName[] = "Game_client";
  // Thickness of the edge strips, restored and maximised.
  static constexpr int kStripWidth = 2;
  static constexpr int kMaximizedStripWidth = 1;

  explicit CefGameForm(std::string game_address);
  ~CefGameForm() override;

  const std::string& game_address() const { return game_address_; }

  std::string GetWindowClassName() const override;
  ui::LResult HandleMessage(ui::MessageId msg, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  std::string GetSkinFile() override;

 private:
  const std::string& EntryAddress() const override { return game_address_; }
  void LoadFirstPage() override;
  void InitBrowserWindow() override;
  bool OnBeforeNavigate(const components::BrowseRequest& request) override;
  bool OnNewWindow(const components::NewWindowRequest& request) override;
  bool OnClicked(const ui::EventArgs& args) override;
  void OnClosing() override;
  void OnSize(ui::WParam type);
  void OnActivate(bool active);
  void SetStripWidth(int width);
  void SetTitle();
  // Asks the start window, once, to come back with the login page.
  void BackToLogin();

  std::string game_address_;
  ui::Label* title_label_ = nullptr;
  ui::Control* left_strip_ = nullptr;
  ui::Control* right_strip_ = nullptr;
  ui::Control* bottom_strip_ = nullptr;
  bool sent_back_to_login_ = false;
};
