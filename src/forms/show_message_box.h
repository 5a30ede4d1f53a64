#pragma once

namespace components {
class CefControlBase;
}
namespace ui {
class Window;
}

// Lets the pages of `browser` call "ShowMessageBox": its text appears in a toast over `window`, and
// the page is told it succeeded. Bound weakly to the window: once the window is gone, calls are
// dropped unanswered. The bridge refuses a second registration, so calling this on every load end
// keeps the first.
void RegisterShowMessageBox(components::CefControlBase& browser, ui::Window& window);
