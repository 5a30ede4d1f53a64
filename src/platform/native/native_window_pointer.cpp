#include "native_window.h"

// The mouse over the kit's canvas: presses on the caption and the borders move and size the window,
// the cursor follows the control under the mouse, and a drop-down may take every press of the desktop.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "base/gobject_ptr.h"
#include "base/log.h"
#include "event_translation.h"
#include "resize_borders.h"

namespace native {
namespace {

const char* CursorName(Cursor cursor) {
  switch (cursor) {
    case Cursor::kHand:
      return "pointer";
    case Cursor::kIBeam:
      return "text";
    case Cursor::kArrow:
      break;
  }
  return "default";
}

}  // namespace

bool NativeWindow::GrabInput() {
  if (grabbed_) return true;
  if (!window_ || !gtk_widget_get_mapped(window_)) return false;
  GdkWindow* target = gtk_widget_get_window(canvas_);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  if (!target || !seat) return false;
  // Not owner events: presses on our other windows come here too, so a click on the window below
  // closes a drop-down rather than reaching a control there.
  GdkGrabStatus status = gdk_seat_grab(seat, target, GDK_SEAT_CAPABILITY_ALL, FALSE, nullptr, nullptr, nullptr, nullptr);
  if (status != GDK_GRAB_SUCCESS) {
    base::LogInfo("input grab refused by the display (status " + std::to_string(static_cast<int>(status)) + ")");
    return false;
  }
  grabbed_ = true;
  // Grabbed keys reach the window's focus widget, focused or not.
  gtk_widget_grab_focus(canvas_);
  return true;
}

void NativeWindow::ReleaseInput() {
  if (!grabbed_) return;
  grabbed_ = false;
  if (GdkDisplay* display = gdk_display_get_default()) {
    if (GdkSeat* seat = gdk_display_get_default_seat(display)) gdk_seat_ungrab(seat);
  }
}

void NativeWindow::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  ShowCursor(CursorName(cursor));
}

void NativeWindow::ShowCursor(const char* name) {
  if (!canvas_ || shown_cursor_ == name) return;
  GdkWindow* gdk_window = gtk_widget_get_window(canvas_);
  if (!gdk_window) return;
  shown_cursor_ = name;
  base::GObjectPtr<GdkCursor> native_cursor(gdk_cursor_new_from_name(gdk_window_get_display(gdk_window), name));
  gdk_window_set_cursor(gdk_window, native_cursor.get());
}

bool NativeWindow::HandleButtonPress(const GdkEventButton* event) {
  MouseEvent mouse = MouseEventFromGdk(*reinterpret_cast<const GdkEvent*>(event));
  // The press on the canvas takes the keyboard focus back from native children.
  if (!gtk_widget_has_focus(canvas_)) gtk_widget_grab_focus(canvas_);
  if (event->button == GDK_BUTTON_PRIMARY && event->type != GDK_3BUTTON_PRESS) {
    HitTest hit = delegate_.OnNativeHitTest(mouse.point);
    if (hit == HitTest::kCaption) {
      if (event->type == GDK_2BUTTON_PRESS) {
        IsMaximized() ? Restore() : Maximize();
      } else {
        gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
      }
      return TRUE;
    }
    std::optional<GdkWindowEdge> edge = ResizeEdge(hit);
    if (!IsMaximized() && edge) {
      gtk_window_begin_resize_drag(GTK_WINDOW(window_), *edge, static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
      return TRUE;
    }
  }
  if (event->type == GDK_3BUTTON_PRESS) return TRUE;
  delegate_.OnNativeMouse(mouse);
  return TRUE;
}

void NativeWindow::HandleMotion(const GdkEventMotion* event) {
  const GdkEvent& any = *reinterpret_cast<const GdkEvent*>(event);
  MouseEvent mouse = MouseEventFromGdk(any);
  bool buttons_down = event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
  const char* resize = buttons_down || IsMaximized() ? nullptr : ResizeCursorName(delegate_.OnNativeHitTest(mouse.point));
  delegate_.OnNativeMouse(mouse);
  // The delegate sets the cursor of the control under the mouse; a resize border overrides it.
  ShowCursor(resize ? resize : CursorName(cursor_));
}

}  // namespace native
