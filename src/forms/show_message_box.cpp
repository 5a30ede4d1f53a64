#include "forms/show_message_box.h"

#include <string>

#include "components/cef_control_base.h"
#include "components/toast.h"
#include "forms/message_text.h"
#include "ui/window.h"

namespace {
constexpr char kFunctionName[] = "ShowMessageBox";
// Pages compare this text, spaces included.
constexpr char kSuccess[] = R"({ "message": "Success." })";
}  // namespace

components::Toast* MessageToasts::Show(std::string_view page_text) {
  std::erase_if(shown_, [](const Shown& shown) { return shown.alive.expired(); });
  while (shown_.size() >= kMaxShown) {
    // Hidden at once: the close itself is handled on a later turn.
    shown_.front().toast->ShowWindow(false, false);
    shown_.front().toast->Close(0);
    shown_.pop_front();
  }
  components::Toast* toast = components::Toast::Show(MessageText(page_text), &owner_);
  if (toast) shown_.push_back({toast->GetWeakFlag(), toast});
  return toast;
}

void RegisterShowMessageBox(components::CefControlBase& browser, ui::Window& window) {
  auto toasts = std::make_shared<MessageToasts>(window);
  browser.RegisterNativeFunction(
      kFunctionName,
      window.ToWeakCallback([toasts](const std::string& text, components::CefJSBridge::ResultReporter report) {
        toasts->Show(text);
        report(false, kSuccess);
      }));
}
