#pragma once

#include <optional>

#include "native/native_window.h"

namespace ui {

// A control that takes text from the desktop's input method while it has the focus (the window
// hands it what the native window reports).
class TextInputClient {
 public:
  virtual void OnTextInput(const native::TextInputEvent& event) = 0;
  // What the input method may read around the caret, and its deletions there (see
  // native::NativeWindowDelegate).
  virtual std::optional<native::SurroundingText> GetSurroundingText() = 0;
  virtual bool DeleteSurrounding(int offset, int count) = 0;

 protected:
  ~TextInputClient() = default;
};

}  // namespace ui
