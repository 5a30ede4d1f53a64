#include "message_loop.h"

#include "scoped_source.h"

namespace base {
namespace {
thread_local MessageLoop* current_loop = nullptr;
}  // namespace

MessageLoop::MessageLoop(MessageLoopKind kind)
    : kind_(kind), loop_(g_main_loop_new(g_main_context_get_thread_default(), FALSE)), outer_(current_loop) {
  current_loop = this;
}

MessageLoop::~MessageLoop() {
  current_loop = outer_;
  g_main_loop_unref(loop_);
}

int MessageLoop::Run() {
  // A quit may already have been dispatched by a loop nested in a start hook (a message box);
  // GLib forgets a quit of a loop that is not running yet.
  if (!quit_requested_) g_main_loop_run(loop_);
  return quit_code_;
}

void MessageLoop::Quit(int code) {
  quit_code_ = code;
  quit_requested_ = true;
  g_main_loop_quit(loop_);
}

MessageLoop* MessageLoop::Current() { return current_loop; }

void PostQuitMessage(int code) {
  MessageLoop* loop = MessageLoop::Current();
  if (!loop) return;
  // The idle source belongs to this thread's context; the loop outlives it because Run() only returns
  // after the quit itself has been dispatched.
  ScopedSource::Idle(
      [loop, code] {
        if (MessageLoop::Current() == loop) loop->Quit(code);
      },
      {}, g_main_context_get_thread_default())
      .Detach();
}

}  // namespace base
