#include "message_loop.h"

namespace base {
namespace {
thread_local MessageLoop* current_loop = nullptr;

struct QuitRequest {
  MessageLoop* loop;
  int code;
};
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
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* request = static_cast<QuitRequest*>(data);
        if (MessageLoop::Current() == request->loop) request->loop->Quit(request->code);
        return G_SOURCE_REMOVE;
      },
      new QuitRequest{loop, code}, [](gpointer data) { delete static_cast<QuitRequest*>(data); });
  GMainContext* context = g_main_context_ref_thread_default();
  g_source_attach(source, context);
  g_source_unref(source);
  g_main_context_unref(context);
}

}  // namespace base
