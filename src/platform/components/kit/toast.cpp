#include "components/kit/toast.h"

#include <memory>
#include <utility>

#include "ui/rich_edit.h"
#include "ui/window_ref.h"

namespace components {

Toast::Toast(std::string text, std::chrono::milliseconds duration) : text_(std::move(text)), duration_(duration) {}

Toast* Toast::Show(std::string_view text, ui::Window* owner, std::chrono::milliseconds duration) {
  std::unique_ptr<Toast> made(new Toast(std::string(text), duration));
  const std::string class_name = made->GetWindowClassName();
  // Layered for the soft edges of its shadow; a message that asks for nothing takes no focus.
  Toast* toast = ui::CreateWindow(std::move(made), owner, class_name, 0, ui::WS_EX_TOOLWINDOW, true).get();
  if (toast == nullptr) return nullptr;
  toast->CenterWindow();
  toast->ShowWindow(true, false);
  return toast;
}

std::string Toast::GetWindowClassName() const { return "Toast"; }
std::string Toast::GetSkinFolder() { return "toast"; }
std::string Toast::GetSkinFile() { return "toast.xml"; }

void Toast::InitWindow() {
  SetText(text_);
  if (ui::Control* close = FindControl("close_btn")) {
    close->AttachClick(ToWeakCallback([this](const ui::EventArgs&) {
      Dismiss();
      return true;
    }));
  }
  // The close button shows while the mouse is anywhere over the toast.
  if (ui::Box* root = GetRoot()) {
    root->AttachBubbledEvent(ui::EventType::kMouseEnter, ToWeakCallback([this](const ui::EventArgs&) {
      if (ui::Control* close = FindControl("close_btn")) close->SetFadeVisible(true);
      return true;
    }));
    root->AttachBubbledEvent(ui::EventType::kMouseLeave, ToWeakCallback([this](const ui::EventArgs&) {
      ui::Control* close = FindControl("close_btn");
      if (close && !GetHotControl()) close->SetFadeVisible(false);
      return true;
    }));
  }
  close_timer_.StartOnce(duration_, [this] { Dismiss(); });
}

bool Toast::Restart(std::string_view text) {
  if (dismissed_) return false;
  SetText(text);
  CenterWindow();
  // Above the toasts shown since, as a new one would be.
  SetPos(GetWindowRect(), ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOACTIVATE);
  close_timer_.StartOnce(duration_, [this] { Dismiss(); });
  return true;
}

void Toast::Dismiss() {
  dismissed_ = true;
  close_timer_.Stop();
  ShowWindow(false, false);
  Close(0);
}

void Toast::SetText(std::string_view text) {
  text_ = text;
  // Screen readers speak a notification as it shows; the text is all there is to it.
  if (native::NativeWindow* native = GetNativeWindow()) native->SetAccessibleNotification(text_);
  auto* content = dynamic_cast<ui::RichEdit*>(FindControl("content"));
  if (!content) return;
  content->SetText(text_);
  FlushLayout();
  content->FitHeightToText();
  ApplyAutoSize();
  FlushLayout();
}

}  // namespace components
