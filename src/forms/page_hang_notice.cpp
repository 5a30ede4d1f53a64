#include "forms/page_hang_notice.h"

#include <memory>
#include <utility>

#include "ui/global_manager.h"
#include "ui/window_ref.h"

PageHangNotice* PageHangNotice::Show(ui::Window& owner, OnChoice on_choice) {
  std::unique_ptr<PageHangNotice> made(new PageHangNotice(std::move(on_choice)));
  // It asks without taking the keyboard: the player may be typing into the game when it comes, and
  // the game window keeps its sound while it stays the active window.
  PageHangNotice* notice =
      ui::CreateWindow(std::move(made), &owner, kClassName, 0, ui::WS_EX_TOOLWINDOW, true).get();
  if (notice == nullptr) return nullptr;
  notice->CenterWindow();
  notice->ShowWindow(true, false);
  // Screen readers speak it as it shows, as they do the toasts.
  if (native::NativeWindow* native = notice->GetNativeWindow()) {
    native->SetAccessibleNotification(ui::GlobalManager::GetLanguageText("STRID_PAGE_HANG"));
  }
  return notice;
}

void PageHangNotice::InitWindow() {
  GetRoot()->AttachBubbledEvent(ui::EventType::kClick,
                                ToWeakCallback([this](const ui::EventArgs& args) { return OnClicked(args); }));
}

bool PageHangNotice::OnClicked(const ui::EventArgs& args) {
  if (args.sender == nullptr) return true;
  const std::string& name = args.sender->GetName();
  if (name != "btn_wait" && name != "btn_reload") return true;
  // The answer goes out after the notice is gone: the owner may show another one at once.
  OnChoice on_choice = std::move(on_choice_);
  Dismiss();
  if (on_choice) on_choice(name == "btn_wait" ? Choice::kWait : Choice::kReload);
  return true;
}

void PageHangNotice::Dismiss() {
  on_choice_ = nullptr;
  ShowWindow(false, false);
  Close(0);
}
