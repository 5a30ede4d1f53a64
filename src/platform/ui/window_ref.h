#pragma once

#include <memory>
#include <string_view>

#include "window.h"

namespace ui {

// A reference to a window object that does not keep it alive and does not dangle. The kit deletes a
// window object once its native window is gone, which can happen behind the holder's back (the window
// manager closes a window, a skin fails to build), so every use asks first.
template <typename WindowType>
class WindowRef {
 public:
  WindowRef() = default;
  explicit WindowRef(WindowType* window)
      : window_(window), alive_(window ? window->GetWeakFlag() : std::weak_ptr<const void>()) {}

  // The window, or nullptr once it has been deleted.
  WindowType* get() const { return alive_.expired() ? nullptr : window_; }
  explicit operator bool() const { return get() != nullptr; }
  WindowType* operator->() const { return get(); }

 private:
  WindowType* window_ = nullptr;
  std::weak_ptr<const void> alive_;
};

// Makes the native window of `window` (see Window::Create) and hands the object over to it: from here
// the kit deletes it once the native window is gone. The answer is empty when the window was refused,
// and empties when the window goes.
template <typename WindowType, typename Owner>
WindowRef<WindowType> CreateWindow(std::unique_ptr<WindowType> window, Owner owner, std::string_view text,
                                   native::WindowStyle style, native::WindowStyle ex_style, bool layered = false,
                                   const Rect& rect = {}) {
  WindowType* created = window.release();
  if (!created->Create(owner, text, style, ex_style, layered, rect)) return {};
  return WindowRef<WindowType>(created);
}

}  // namespace ui
