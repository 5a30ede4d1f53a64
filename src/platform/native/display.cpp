#include "native/display.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <string>

#include "native/message_box.h"

namespace native {

// The login window stands at a fixed offset over the start window and follows it, toasts stand over
// their windows, shadows hug theirs: all of it needs windows placed at global coordinates. Wayland
// gives clients no global coordinates and lets none place its own top-level windows (GTK 3's
// gtk_window_move does nothing there), and a child surface of another window gets no keyboard of its
// own, which a login page cannot do without. So the program runs on X11, through XWayland on a
// Wayland desktop, where its window manager decides the rest (WindowManagerPlacesWindows).
void RequireDisplayBackend() { gdk_set_allowed_backends("x11"); }

bool OpenDisplay(int& argc, char**& argv) { return gtk_init_check(&argc, &argv); }

bool ShowMessageOnAnyDisplay(std::string_view text, std::string_view caption) {
  gdk_set_allowed_backends("wayland,x11");
  if (!gdk_display_get_default() && !gtk_init_check(nullptr, nullptr)) return false;
  ShowMessageBox(text, caption, MessageBoxIcon::kError);
  return true;
}

namespace {

bool InWaylandSession() {
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  return wayland && *wayland;
}

bool AskWindowManager() {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen || !GDK_IS_X11_SCREEN(screen)) return true;
  if (!InWaylandSession()) return true;
  // The compositors that manage XWayland windows as an X window manager would (GNOME's mutter, KDE's
  // kwin) place them as asked. Others (Weston's, wlroots') place every top-level themselves, and the
  // X position a window is told then need not be where it shows: a window placed from it lands
  // anywhere, detached from the window it belongs to.
  const std::string name = gdk_x11_screen_get_window_manager_name(screen);
  return name == "Mutter" || name == "GNOME Shell" || name == "KWin";
#else
  return true;
#endif
}

}  // namespace

bool WindowManagerPlacesWindows() {
  static const bool places = AskWindowManager();
  return places;
}

}  // namespace native
