#pragma once

namespace native {

// Limits the toolkit to one display system (for example "x11"). Takes effect only before anything
// opens the display, a message box included.
void RequireDisplayBackend(const char* backend);

// Opens the display for the toolkit and takes the toolkit's own options out of the command line.
// False when there is no display to open.
bool OpenDisplay(int& argc, char**& argv);

}  // namespace native
