#include "forms/show_message_box.h"

#include <string>

#include "components/engine/cef_control_base.h"
#include "forms/message_text.h"
#include "ui/window.h"

namespace {
constexpr char kFunctionName[] = "ShowMessageBox";
// Pages compare this text, spaces included.
constexpr char kSuccess[] = R"({ "message": "Success." })";
}  // namespace

components::Toast* MessageToasts::Show(std::string_view page_text) {
  std::erase_if(shown_, [](const Shown& shown) { return shown.alive.expired(); });
  const std::string text = MessageText(page_text);
  while (shown_.size() >= kMaxShown) {
    Shown oldest = shown_.front();
    shown_.pop_front();
    // One whose time ran out meanwhile is hidden already and goes on its own.
    if (oldest.toast->Restart(text)) {
      shown_.push_back(oldest);
      return oldest.toast;
    }
  }
  components::Toast* toast = components::Toast::Show(text, &owner_, duration_);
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
