#pragma once

#include <memory>

#include "base/weak_callback.h"

// A reference to another window object that does not keep it alive and does not dangle. The kit
// deletes a window object once its native window is gone, which can happen behind the holder's back
// (the window manager closes a window, a skin fails to build), so every use asks first.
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
