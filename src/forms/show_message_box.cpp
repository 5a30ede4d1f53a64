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

components::Toast* MessageToasts::Show(std::string_view page_text) { return ShowText(MessageText(page_text)); }

components::Toast* MessageToasts::ShowText(const std::string& text) {
  std::erase_if(shown_, [](const ui::WindowRef<components::Toast>& shown) { return !shown; });
  last_shown_ = std::chrono::steady_clock::now();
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

void MessageToasts::Post(std::string_view page_text) {
  // Cut to its bound now, so a flood of long texts keeps one short text waiting, not one long one.
  posted_ = MessageText(page_text);
  if (show_posted_.IsRunning()) return;
  const auto since = std::chrono::steady_clock::now() - last_shown_;
  const auto wait = since >= kTick ? std::chrono::milliseconds(0)
                                   : std::chrono::ceil<std::chrono::milliseconds>(kTick - since);
  // The timer goes with this object, so its task never outlives it.
  show_posted_.StartOnce(wait, [this] { ShowPosted(); });
}

void MessageToasts::ShowPosted() {
  if (!posted_) return;
  std::string text = std::move(*posted_);
  posted_.reset();
  ShowText(text);
}

void RegisterShowMessageBox(components::CefControlBase& browser, ui::Window& window) {
  auto toasts = std::make_shared<MessageToasts>(window);
  browser.RegisterNativeFunction(
      kFunctionName,
      window.ToWeakCallback([toasts](const std::string& text, components::CefJSBridge::ResultReporter report) {
        toasts->Post(text);
        report(false, kSuccess);
      }));
}
