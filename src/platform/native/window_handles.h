#pragma once

// The process's table of live native windows by handle: handles are looked up here at delivery,
// never dereferenced, so a message for a window that is gone finds nothing.

#include <vector>

#include "window_message.h"

namespace native {

class NativeWindow;

WindowHandle RegisterWindow(NativeWindow* window);
void UnregisterWindow(WindowHandle handle);
// nullptr once the window is unregistered.
NativeWindow* LookUpWindow(WindowHandle handle);
// The handles of every live window, oldest first.
std::vector<WindowHandle> AllWindows();

}  // namespace native
