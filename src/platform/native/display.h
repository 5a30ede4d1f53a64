#pragma once

#include <string_view>

// Which display system the program's windows run on, and what that system lets them do. Every
// difference between an X session and a Wayland desktop is decided here.
namespace native {

// Limits the toolkit to X11, which Wayland desktops serve through XWayland. Takes effect only before
// anything opens the display, a message box included.
void RequireDisplayBackend();

// Opens the display for the toolkit and takes the toolkit's own options out of the command line.
// False when there is no X display to open.
bool OpenDisplay(int& argc, char**& argv);

// Shows `text` in a message box on whatever display can still be opened (a Wayland desktop without
// XWayland); false when there is none, and the caller has only the terminal left.
bool ShowMessageOnAnyDisplay(std::string_view text, std::string_view caption);

// True when the window manager puts windows where the program asks. An X window manager does; under
// XWayland only those known to do it for X windows (GNOME's and KDE's) do. Elsewhere windows that
// must stand at a place over another (a window's owned windows) are drawn inside that window.
bool WindowManagerPlacesWindows();

}  // namespace native
