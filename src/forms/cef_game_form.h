#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/scoped_source.h"
#include "forms/browser_form.h"
#include "forms/page_hang_notice.h"
#include "ui/label.h"
#include "ui/window_ref.h"

// The game window: the game page in a resizable window of its own that opens maximised, titled from
// the game address. Its sound is muted while another window is active; its close button takes the
// player back to the start and login windows.
class CefGameForm : public BrowserForm {
 public:
  static constexpr char kClassName[] = "Game_client";
  // Thickness of the edge strips, restored and maximised.
  static constexpr int kStripWidth = 2;
  static constexpr int kMaximizedStripWidth = 1;

  // How long the game page may go without answering before the player is asked what to do about it;
  // asked again as often while the player waits.
  static constexpr std::chrono::seconds kHangBound{10};

  explicit CefGameForm(std::string game_address, std::chrono::milliseconds hang_bound = kHangBound);
  ~CefGameForm() override;

  const std::string& game_address() const { return game_address_; }
  // The window fills the screen with the page alone: the page asked for it, or the player (F11).
  bool FillsScreen() const { return fullscreen_; }
  // The question about a page that does not answer, while it is asked; for tests.
  PageHangNotice* hang_notice() const { return hang_notice_.get(); }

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
  // The game's own way out: its close button, or window.close() from the game page.
  void OnPageClose() override;
  void CloseToLogin();
  bool OnWindowKey(const ui::EventArgs& key) override;
  // The page alone over the whole screen, without the caption band and the edge strips, or all of
  // them back in the window's earlier rectangle.
  void FillScreen(bool fullscreen);
  void OnPageFullscreen(bool fullscreen);
  void OnClosing() override;
  void OnSize(ui::WParam type);
  void OnActivate(bool active);
  void SetStripWidth(int width);
  void SetTitle();
  // Asks the start window, once, to come back with the login page.
  void BackToLogin();
  void OnResponsiveChanged(bool responsive);
  // Asks the player about the page, unless it answers again meanwhile.
  void WatchForHang();
  void AskAboutHang();

  std::string game_address_;
  ui::Label* title_label_ = nullptr;
  ui::Control* left_strip_ = nullptr;
  ui::Control* right_strip_ = nullptr;
  ui::Control* bottom_strip_ = nullptr;
  bool sent_back_to_login_ = false;
  ui::Control* caption_band_ = nullptr;
  bool fullscreen_ = false;
  // The fullscreen is the page's own (an element of it fills the screen), not the player's F11.
  bool page_fullscreen_ = false;
  const std::chrono::milliseconds hang_bound_;
  base::ScopedSource hang_timer_;
  ui::WindowRef<PageHangNotice> hang_notice_;
};
