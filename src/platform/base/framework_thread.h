#pragma once

#include <string>

#include "message_loop.h"
#include "weak_callback.h"

namespace base {

// A thread of the program that owns a message loop. Run on the current thread, it calls Init before
// the loop starts and Cleanup after it ends, both on that thread.
class FrameworkThread : public virtual SupportWeakCallback {
 public:
  explicit FrameworkThread(std::string name) : name_(std::move(name)) {}
  ~FrameworkThread() override = default;

  // Runs Init, the loop and Cleanup on the calling thread; returns the loop's quit code.
  int RunOnCurrentThreadWithLoop(MessageLoopKind kind) {
    MessageLoop loop(kind);
    loop_ = &loop;
    Init();
    int code = loop.Run();
    Cleanup();
    loop_ = nullptr;
    return code;
  }

  const std::string& name() const { return name_; }
  MessageLoop* message_loop() const { return loop_; }

 protected:
  virtual void Init() {}
  virtual void Cleanup() {}

 private:
  std::string name_;
  MessageLoop* loop_ = nullptr;
};

}  // namespace base
