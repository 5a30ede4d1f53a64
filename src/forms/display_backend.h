#pragma once

// The display system the program's windows need, for the process entry to require before the
// toolkit starts. The login window stands at a fixed offset over the start window and follows it
// when it is dragged; Wayland lets no program place its own windows, so on a Wayland session the
// program runs through XWayland, where it can.
inline const char* RequiredDisplayBackend() { return "x11"; }
