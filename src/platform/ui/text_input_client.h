#pragma once

#include "native/native_window.h"

namespace ui {

// A control that takes text from the desktop's input method while it has the focus (the window
// hands it what the native window reports).
class TextInputClient {
 public:
  virtual void OnTextInput(const native::TextInputEvent& event) = 0;

 protected:
  ~TextInputClient() = default;
};

}  // namespace ui
