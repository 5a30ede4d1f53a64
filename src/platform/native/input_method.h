#pragma once

// The desktop's input method for one native window (Chinese input, dead keys). While text input is on,
// the window's keys pass through it first; what it types reaches the kit as text input, after the
// key that typed it.

#include <vector>

#include "base/geometry.h"
#include "base/gobject_ptr.h"
#include "input_events.h"

typedef struct _GtkIMContext GtkIMContext;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventKey GdkEventKey;

namespace native {

class NativeWindow;

class InputMethod {
 public:
  // `canvas` is the widget that receives the window's keys: the input method follows its window and
  // its focus.
  InputMethod(NativeWindow& window, GtkWidget* canvas);
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // The window is going: nothing more is heard from the input method, and text input is off.
  void Detach();

  void SetActive(bool active);
  bool IsActive() const { return active_; }
  // The caret, in client coordinates: the input method's candidate window opens there.
  void SetCursorLocation(const base::Rect& caret);
  // Hands a key press or release to the window's delegate, through the input method while text input
  // is on. True when the key was used.
  bool HandleKey(GdkEventKey* event);

  GtkIMContext* context() const { return context_.get(); }

 private:
  struct Signals;
  friend struct Signals;
  // Text held back while a key is being filtered, so that the key's own event comes first.
  void Deliver(TextInputEvent event);

  NativeWindow& window_;
  GtkWidget* canvas_;  // nulled by Detach
  base::GObjectPtr<GtkIMContext> context_;
  bool active_ = false;
  bool filtering_key_ = false;
  std::vector<TextInputEvent> held_;
};

}  // namespace native
