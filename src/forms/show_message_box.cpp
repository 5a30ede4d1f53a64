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
  std::erase_if(shown_, [](const ui::WindowRef<components::Toast>& shown) { return !shown; });
  const std::string text = MessageText(page_text);
  while (shown_.size() >= kMaxShown) {
    components::Toast* oldest = shown_.front().get();
    shown_.pop_front();
    // One whose time ran out meanwhile is hidden already and goes on its own.
    if (oldest->Restart(text)) {
      shown_.emplace_back(oldest);
      return oldest;
    }
  }
  components::Toast* toast = components::Toast::Show(text, &owner_, duration_);
  if (toast) shown_.emplace_back(toast);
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
