#pragma once

#include <chrono>

#include "task.h"

namespace base {

// Identifiers of the threads that tasks are posted to by name rather than by object.
enum ThreadId : int {
  kThreadUI = 0,
};

// Registers the calling thread under `id`; its tasks run on the thread's default GLib main context.
// Fails when another thread already holds the identifier.
bool RegisterThread(int id);

// Forgets the calling thread's registration. Tasks already posted to it are still destroyed in order
// by its main context; nothing new reaches it.
void UnregisterThread();

// Posts `task` to run on a later turn of the loop of the thread registered under `id`. Safe from any
// thread; tasks from one poster run in the order posted. Fails, destroying the task, when no thread
// holds the identifier.
bool PostTask(int id, Task task);

// As PostTask, but the task waits while the window system has input or a redraw to deliver: for work
// that arrives in bulk from outside (a page's calls), which must not hold up the player's clicks or
// the next frame. Tasks posted this way run in the order posted, after any plain PostTask ready then.
bool PostBackgroundTask(int id, Task task);

// As PostTask, but the task never runs before `delay` has passed.
bool PostDelayedTask(int id, Task task, std::chrono::milliseconds delay);

}  // namespace base
