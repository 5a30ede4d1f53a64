#include "forms/show_message_box.h"

#include <string>

#include "base/string_convert.h"
#include "components/cef_control_base.h"
#include "components/toast.h"
#include "ui/window.h"

namespace {
constexpr char kFunctionName[] = "ShowMessageBox";
// Pages compare this text, spaces included.
constexpr char kSuccess[] = R"({ "message": "Success." })";
}  // namespace

void RegisterShowMessageBox(components::CefControlBase& browser, ui::Window& window) {
  browser.RegisterNativeFunction(
      kFunctionName,
      window.ToWeakCallback([&window](const std::string& text, components::CefJSBridge::ResultReporter report) {
        // Text that is not well-formed UTF-8 is shown as nothing rather than guessed at. The toast
        // shows it as plain text: a page's message is never read as markup.
        components::Toast::Show(base::Utf8ToUtf16(text) ? text : std::string(), &window);
        report(false, kSuccess);
      }));
}
