#pragma once

#include <glib.h>

namespace base {

enum class MessageLoopKind {
  kDefault,
  kUI,  // the desktop toolkit dispatches its window events on the same GLib main context
};

// The loop of the calling thread, over that thread's default GLib main context. It is the thread's
// current loop from construction to destruction, so hooks that run before Run() can already post a quit.
class MessageLoop {
 public:
  explicit MessageLoop(MessageLoopKind kind);
  ~MessageLoop();
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // Runs until Quit; returns the quit code.
  int Run();
  void Quit(int code);

  MessageLoopKind kind() const { return kind_; }

  // The loop running on the calling thread, or nullptr.
  static MessageLoop* Current();

 private:
  MessageLoopKind kind_;
  GMainLoop* loop_;
  MessageLoop* outer_;
  int quit_code_ = 0;
  bool quit_requested_ = false;
};

// Ends the calling thread's running loop with `code` on a later turn, after the tasks and events that
// are already waiting have been handled. Does nothing when the thread runs no loop.
void PostQuitMessage(int code);

}  // namespace base
