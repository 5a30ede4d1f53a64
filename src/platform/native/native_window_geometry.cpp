#include "native_window.h"

// Where the window stands, how large it is, its state on the desktop and its shape.

#include <gtk/gtk.h>

#include <algorithm>

#include "cairo_paths.h"
#include "cairo_ptr.h"
#include "event_translation.h"

namespace native {

Rect NativeWindow::GetWindowRect() const { return embedded_ ? GetEmbeddedRect() : rect_; }

Size NativeWindow::GetClientSize() const { return rect_.GetSize(); }

void NativeWindow::SetPos(const Rect& rect, PosFlags flags, WindowHandle insert_after) {
  if (!window_) return;
  if (embedded_) {
    SetEmbeddedPos(rect, flags);
    return;
  }
  Rect next = rect_;
  if (!(flags & SWP_NOMOVE)) {
    gtk_window_move(GTK_WINDOW(window_), rect.left, rect.top);
    next = Rect::FromXYWH(rect.left, rect.top, next.Width(), next.Height());
  }
  if (!(flags & SWP_NOSIZE)) {
    // The desktop has no empty windows: a zero size is kept as asked but shown as one pixel.
    gtk_window_resize(GTK_WINDOW(window_), std::max(1, rect.Width()), std::max(1, rect.Height()));
    next = Rect::FromXYWH(next.left, next.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  }
  // As on the platform the windows were written for, the move and size messages come at once; the
  // window manager's confirmation later only reports what differs.
  UpdateRect(next, false);
  if (!(flags & SWP_NOZORDER)) {
    if (insert_after == HWND_TOP) {
      if (GdkWindow* gdk_window = gtk_widget_get_window(window_)) gdk_window_raise(gdk_window);
    } else if (insert_after == HWND_BOTTOM) {
      if (GdkWindow* gdk_window = gtk_widget_get_window(window_)) gdk_window_lower(gdk_window);
    } else {
      StackBelow(insert_after);
    }
  }
  ApplyShowFlags(flags);
}

void NativeWindow::ApplyShowFlags(PosFlags flags) {
  if (flags & SWP_HIDEWINDOW) {
    Hide();
  } else if (flags & SWP_SHOWWINDOW) {
    Show(!(flags & SWP_NOACTIVATE));
  } else if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && IsVisible()) {
    Activate();
  }
}

void NativeWindow::StackBelow(WindowHandle above) {
  NativeWindow* other = FromHandle(above);
  if (!window_ || !other || !other->window_ || other == this || embedded_ || other->embedded_) return;
  GdkWindow* mine = gtk_widget_get_window(window_);
  GdkWindow* theirs = gtk_widget_get_window(other->window_);
  if (mine && theirs && gdk_window_is_visible(theirs)) gdk_window_restack(mine, theirs, FALSE);
}

void NativeWindow::UpdateRect(const Rect& rect, bool from_window_manager) {
  Rect old = rect_;
  rect_ = rect;
  if (rect.GetSize() != old.GetSize()) {
    delegate_.OnNativeClientSize(rect.GetSize());
    from_window_manager ? ScheduleSizeMessage() : SendSizeMessage();
  }
  if (rect.TopLeft() != old.TopLeft()) Deliver(WM_MOVE, 0, MakeLParam(rect.left, rect.top));
}

void NativeWindow::ScheduleSizeMessage() {
  // The window manager reports a maximise or a restore as a new size and a new state, in either
  // order; one message after both tells the window the truth, where two could tell it "restored"
  // on the way to maximised.
  if (size_message_source_.IsActive()) return;
  size_message_source_ =
      base::ScopedSource::Idle([this] { SendSizeMessage(); }, {.priority = G_PRIORITY_DEFAULT_IDLE});
}

void NativeWindow::SendSizeMessage() {
  WParam type = SIZE_RESTORED;
  if (IsMinimized()) {
    type = SIZE_MINIMIZED;
  } else if (IsMaximized()) {
    type = SIZE_MAXIMIZED;
  }
  Size size = rect_.GetSize();
  if (type == last_size_type_ && size == last_size_) return;
  last_size_type_ = type;
  last_size_ = size;
  Deliver(WM_SIZE, type, MakeLParam(size.cx, size.cy));
}

// An embedded window has no state of its own on the desktop: it is minimised with its host.
void NativeWindow::Maximize() {
  if (window_ && !embedded_) gtk_window_maximize(GTK_WINDOW(window_));
}

void NativeWindow::Minimize() {
  if (window_ && !embedded_) gtk_window_iconify(GTK_WINDOW(window_));
}

void NativeWindow::Restore() {
  if (!window_ || embedded_) return;
  if (IsMinimized()) gtk_window_deiconify(GTK_WINDOW(window_));
  if (IsMaximized()) gtk_window_unmaximize(GTK_WINDOW(window_));
}

// From the state events we have seen: GTK's own record is updated after our handlers run.
bool NativeWindow::IsMaximized() const { return window_ && (window_state_ & GDK_WINDOW_STATE_MAXIMIZED); }

bool NativeWindow::IsMinimized() const { return window_state_ & GDK_WINDOW_STATE_ICONIFIED; }

void NativeWindow::SetFullscreen(bool fullscreen) {
  if (!window_ || embedded_) return;
  if (fullscreen) {
    gtk_window_fullscreen(GTK_WINDOW(window_));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(window_));
  }
}

bool NativeWindow::IsFullscreen() const { return window_ && (window_state_ & GDK_WINDOW_STATE_FULLSCREEN); }

void NativeWindow::SetSizeLimits(Size min_size, Size max_size) {
  min_size_ = min_size;
  max_size_ = max_size;
  ApplyGeometryHints();
}

void NativeWindow::ApplyGeometryHints() {
  if (!window_) return;
  GdkGeometry geometry{};
  int hints = 0;
  if (min_size_.cx > 0 || min_size_.cy > 0) {
    geometry.min_width = std::max(1, min_size_.cx);
    geometry.min_height = std::max(1, min_size_.cy);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (max_size_.cx > 0 || max_size_.cy > 0) {
    geometry.max_width = max_size_.cx > 0 ? max_size_.cx : G_MAXSHORT;
    geometry.max_height = max_size_.cy > 0 ? max_size_.cy : G_MAXSHORT;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void NativeWindow::SetRoundCorner(Size ellipse) {
  round_corner_ = ellipse;
  ApplyShape();
}

void NativeWindow::SetShapeInsets(const Rect& insets) {
  if (insets == shape_insets_) return;
  shape_insets_ = insets;
  ApplyShape();
}

bool NativeWindow::HasShape() const { return round_corner_.cx || round_corner_.cy || !shape_insets_.IsZero(); }

void NativeWindow::ApplyShape() {
  if (!window_) return;
  int width = gtk_widget_get_allocated_width(window_);
  int height = gtk_widget_get_allocated_height(window_);
  bool rounded = (round_corner_.cx || round_corner_.cy) && !IsMaximized();
  Rect area = Rect{0, 0, width, height}.Deflate(shape_insets_);
  if ((!rounded && shape_insets_.IsZero()) || width <= 1 || height <= 1 || area.IsEmpty()) {
    gtk_widget_shape_combine_region(window_, nullptr);
    return;
  }
  // The shape is made from a one-bit mask: the area inside the insets, its corners rounded.
  CairoPtr<cairo_surface_t> mask(cairo_image_surface_create(CAIRO_FORMAT_A1, width, height));
  CairoPtr<cairo_t> cr(cairo_create(mask.get()));
  if (rounded) {
    RoundedRectanglePath(cr.get(), area.left, area.top, area.Width(), area.Height(), round_corner_.cx,
                         round_corner_.cy);
  } else {
    cairo_rectangle(cr.get(), area.left, area.top, area.Width(), area.Height());
  }
  cairo_fill(cr.get());
  cr.reset();
  CairoPtr<cairo_region_t> region(gdk_cairo_region_create_from_surface(mask.get()));
  gtk_widget_shape_combine_region(window_, region.get());
}

bool NativeWindow::IsScreenComposited() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen && gdk_screen_is_composited(screen);
}

void NativeWindow::RepaintOwnerUnder() {
  NativeWindow* owner = FromHandle(owner_);
  // An embedded window is part of its host's drawing, which GTK repaints itself.
  if (!window_ || embedded_ || !owner || !owner->window_) return;
  Rect owner_rect = owner->rect_;
  Rect covered = rect_.Intersect(owner_rect);
  if (covered.IsEmpty()) return;
  // Queued on the owner's top level, the redraw reaches its native children (the browser views) too.
  gtk_widget_queue_draw_area(owner->window_, covered.left - owner_rect.left, covered.top - owner_rect.top,
                             covered.Width(), covered.Height());
}

void NativeWindow::SetInputPassThrough(bool pass_through) {
  if (!window_) return;
  if (pass_through) {
    CairoPtr<cairo_region_t> empty(cairo_region_create());
    gtk_widget_input_shape_combine_region(window_, empty.get());
  } else {
    gtk_widget_input_shape_combine_region(window_, nullptr);
  }
}

void NativeWindow::SetAcceptFocus(bool accept) {
  if (!window_) return;
  gtk_window_set_accept_focus(GTK_WINDOW(window_), accept);
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), accept);
}

void NativeWindow::SetSkipTaskbar(bool skip) {
  if (!window_) return;
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), skip);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), skip);
}

Rect NativeWindow::GetWorkArea() const {
  if (window_) {
    if (GdkWindow* gdk_window = gtk_widget_get_window(window_)) {
      GdkDisplay* display = gdk_window_get_display(gdk_window);
      if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk_window)) {
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        return RectFromGdk(area);
      }
    }
  }
  return GetWorkAreaNear(rect_);
}

Rect NativeWindow::GetWorkAreaNear(const Rect& rect) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return Rect{};
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, rect.left + rect.Width() / 2,
                                                         rect.top + rect.Height() / 2);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return Rect{};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return RectFromGdk(area);
}

}  // namespace native
