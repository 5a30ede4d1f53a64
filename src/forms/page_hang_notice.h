#pragma once

#include <functional>
#include <string>

#include "ui/window_impl_base.h"

// Asks the player, over the game window, what to do about a game page that no longer answers: wait
// for it ("btn_wait") or load it again ("btn_reload"). Skin "cef/page_hang.xml". Either button closes
// the notice; so does its owner once the page answers again.
class PageHangNotice : public ui::WindowImplBase {
 public:
  static constexpr char kClassName[] = "Game_hang";
  enum class Choice { kWait, kReload };
  using OnChoice = std::function<void(Choice)>;

  // Shows the notice centred over `owner`. The notice deletes itself when closed; the pointer may be
  // kept only as a weak reference (ui::WindowRef). nullptr when its skin cannot load.
  static PageHangNotice* Show(ui::Window& owner, OnChoice on_choice);

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "cef"; }
  std::string GetSkinFile() override { return "page_hang.xml"; }
  void InitWindow() override;

  // Hidden at once; the window goes a turn later.
  void Dismiss();

 private:
  explicit PageHangNotice(OnChoice on_choice) : on_choice_(std::move(on_choice)) {}
  bool OnClicked(const ui::EventArgs& args);

  OnChoice on_choice_;
};
