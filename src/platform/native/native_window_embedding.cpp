#include "native_window.h"

// Windows drawn inside the window they stand over, for window managers that do not put X windows
// where they are asked (display.h). The embedded window is a plug in a socket among its host's native
// children: it keeps an X window of its own, but the desktop sees only the host.

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#endif

#include <algorithm>
#include <string>

#include "display.h"

namespace native {

NativeWindow* NativeWindow::EmbeddingHost(NativeWindow* owner, const CreateParams& params) {
  // A drop-down list is the X server's to place, not the window manager's, and may reach past its
  // owner's edges: it stays a pop-up window of its own.
  NativeWindow* host = owner && !params.popup && !WindowManagerPlacesWindows() ? owner->TopLevel() : nullptr;
#ifdef GDK_WINDOWING_X11
  if (host && host->children_ && GDK_IS_X11_DISPLAY(gdk_display_get_default())) return host;
#endif
  (void)host;
  return nullptr;
}

void NativeWindow::CreateEmbeddedWindow() {
#ifdef GDK_WINDOWING_X11
  // GTK keeps a plug of this process as an ordinary part of its socket's window, so the kit's window
  // and its browser view take the keyboard and draw as any part of the host does.
  embedded_ = true;
  // Drawn into its host's pixels, which have no alpha to show a translucent shadow through; the kit
  // cuts shadow frames out of windows that are not layered.
  layered_ = false;
  window_ = gtk_plug_new(0);
#endif
}

void NativeWindow::EmbedIn(NativeWindow& host) {
#ifdef GDK_WINDOWING_X11
  host_ = host.handle_;
  g_signal_connect(window_, "realize", G_CALLBACK(OnEmbeddedRealize), this);
  // Hidden, and of no size, until the window is placed and shown. It goes with its host (destroying
  // the host destroys the socket and the plug in it) or with its plug (a socket whose plug is
  // removed destroys itself).
  socket_ = gtk_socket_new();
  gtk_widget_set_no_show_all(socket_, TRUE);
  gtk_fixed_put(GTK_FIXED(host.children_), socket_, 0, 0);
  gtk_socket_add_id(GTK_SOCKET(socket_), gtk_plug_get_id(GTK_PLUG(window_)));
#else
  (void)host;
#endif
}

NativeWindow* NativeWindow::TopLevel() { return embedded_ ? FromHandle(host_) : this; }

void NativeWindow::FocusEmbedded() {
  if (NativeWindow* host = TopLevel()) host->Activate();
  if (canvas_) gtk_widget_grab_focus(canvas_);
}

// Desktop tools and tests find windows by their X class; an embedded window keeps its own X window
// and class so it is still found, standing where it shows.
void NativeWindow::OnEmbeddedRealize(GtkWidget* window, void* data) {
#ifdef GDK_WINDOWING_X11
  auto* self = static_cast<NativeWindow*>(data);
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (!gdk_window || gtk_widget_is_toplevel(window) || !gdk_window_ensure_native(gdk_window)) return;
  std::string wm_class = self->class_name_ + '\0' + gdk_get_program_class() + '\0';
  gdk_property_change(gdk_window, gdk_atom_intern_static_string("WM_CLASS"), gdk_atom_intern_static_string("STRING"), 8,
                      GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(wm_class.data()),
                      static_cast<gint>(wm_class.size()));
#else
  (void)window;
  (void)data;
#endif
}

// Active while its host is and the keyboard is in it.
bool NativeWindow::IsEmbeddedActive() const {
  NativeWindow* host = FromHandle(host_);
  if (!host || !host->window_ || !gtk_window_is_active(GTK_WINDOW(host->window_))) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(host->window_));
  return focus && (focus == window_ || gtk_widget_is_ancestor(focus, window_));
}

// It moves with its host, which tells it nothing: its place is worked out from the host's.
Rect NativeWindow::GetEmbeddedRect() const {
  NativeWindow* host = FromHandle(host_);
  if (!host) return rect_;
  return Rect::FromXYWH(host->rect_.left + host_offset_.x, host->rect_.top + host_offset_.y, rect_.Width(),
                        rect_.Height());
}

void NativeWindow::SetEmbeddedPos(const Rect& rect, PosFlags flags) {
  NativeWindow* host = FromHandle(host_);
  if (!host || !host->children_) return;
  Rect next = GetWindowRect();
  if (!(flags & SWP_NOMOVE)) {
    host_offset_ = Point{rect.left - host->rect_.left, rect.top - host->rect_.top};
    next = Rect::FromXYWH(rect.left, rect.top, next.Width(), next.Height());
  }
  if (!(flags & SWP_NOSIZE)) next = Rect::FromXYWH(next.left, next.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  gtk_fixed_move(GTK_FIXED(host->children_), socket_, host_offset_.x, host_offset_.y);
  gtk_widget_set_size_request(socket_, std::max(1, next.Width()), std::max(1, next.Height()));
  UpdateRect(next, false);
  // Inside its host it stands above the host's own painting and its browser views, in the order the
  // windows were made; the stacking order of the desktop is the host's.
  ApplyShowFlags(flags);
}

}  // namespace native
