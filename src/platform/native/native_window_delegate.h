#pragma once

// The kit's side of a native window: what the window asks of the kit and tells it.

#include <optional>
#include <string>

#include "accessible.h"
#include "base/geometry.h"
#include "input_events.h"
#include "window_message.h"

typedef struct _cairo cairo_t;

namespace native {

using base::Point;
using base::Rect;
using base::Size;

// The kit's window object as the native window sees it. Every call comes on the UI thread.
class NativeWindowDelegate : public MessageTarget {
 public:
  // Paints the part `dirty` of the client area; `cr` is clipped to it.
  virtual void OnNativePaint(cairo_t* cr, const Rect& dirty) = 0;
  virtual HitTest OnNativeHitTest(Point client) = 0;
  virtual void OnNativeMouse(const MouseEvent& event) = 0;
  // True when the key was used.
  virtual bool OnNativeKey(const KeyEvent& event) = 0;
  // Text from the input method while text input is on (SetTextInputActive).
  virtual void OnNativeTextInput(const TextInputEvent& event) { (void)event; }
  // The text around the caret for the input method, none when it may not see any (a password).
  virtual std::optional<SurroundingText> OnNativeSurroundingText() { return std::nullopt; }
  // The input method deletes `count` characters (code points) starting `offset` characters from the
  // caret (negative: before it). False when refused.
  virtual bool OnNativeDeleteSurrounding(int offset, int count) {
    (void)offset;
    (void)count;
    return false;
  }
  // Tooltip text for the point, empty for none.
  virtual std::string OnNativeTooltip(Point client) = 0;
  // The client area now has this size (before WM_SIZE is sent).
  virtual void OnNativeClientSize(Size size) = 0;
  // The native window is gone; no further call follows.
  virtual void OnNativeDestroyed() = 0;
  // The node whose children are the window's content for assistive technologies; nullptr for none.
  virtual AccessibleNode* OnNativeAccessibleRoot() { return nullptr; }
};

}  // namespace native
