/*
 * Delivers window messages by looking the handle up at the moment of delivery. SendMessage does it
 * at once; PostMessage and PostOwnedMessage queue a task on the UI thread that does it later. Both
 * posting paths refuse a handle with no window, and a window that is gone or not alive by delivery
 * receives nothing and yields 0.
 */
#include "window_message.h"

#include "base/thread_registry.h"
#include "native_window.h"

namespace native {

bool WindowHandle::IsWindow() const { return NativeWindow::FromHandle(*this) != nullptr; }

namespace {

LResult Deliver(WindowHandle window, MessageId msg, WParam wparam, LParam lparam) {
  NativeWindow* target = NativeWindow::FromHandle(window);
  if (!target || !target->IsAlive()) return 0;
  return target->Deliver(msg, wparam, lparam);
}

}  // namespace

bool PostMessage(WindowHandle window, MessageId msg, WParam wparam, LParam lparam) {
  if (!window.IsWindow()) return false;
  return base::PostTask(base::kThreadUI, [window, msg, wparam, lparam] { Deliver(window, msg, wparam, lparam); });
}

LResult SendMessage(WindowHandle window, MessageId msg, WParam wparam, LParam lparam) {
  return Deliver(window, msg, wparam, lparam);
}

namespace internal {

bool PostOwnedMessage(WindowHandle window, MessageId msg, WParam wparam, std::unique_ptr<PayloadOwner> payload) {
  if (!window.IsWindow()) return false;
  // The payload dies with the task, whether it runs or is dropped.
  return base::PostTask(base::kThreadUI, [window, msg, wparam, owner = std::move(payload)] {
    // A null owner gives lparam 0; otherwise lparam is the payload's address, valid only while
    // this task exists.
    Deliver(window, msg, wparam, owner ? owner->Address() : 0);
  });
}

}  // namespace internal
}  // namespace native
