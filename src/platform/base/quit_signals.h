#pragma once

namespace base {

// From this call on, SIGTERM, SIGINT and SIGHUP (the end of the desktop session, Ctrl+C in a
// terminal) end the client as its windows would: the UI thread's loop is asked to quit, and the
// program stops in order after it. A signal that comes before that loop runs (while the engine starts
// or the first window is built) is kept and acted on once the loop runs. A second signal while a quit
// is already pending ends the process at once: the player asked twice. Call once, on the UI thread,
// before the engine starts; the watch lives on that thread's default main context.
void InstallQuitSignals();

}  // namespace base
