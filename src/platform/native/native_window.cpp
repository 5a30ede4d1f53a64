#include "native_window.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "accessible_window.h"
#include "cairo_paths.h"
#include "cairo_ptr.h"
#include "display.h"
#include "base/gobject_ptr.h"

namespace native {
namespace {

// The process's table of live native windows by handle: handles are looked up here at delivery,
// never dereferenced, so a message for a window that is gone finds nothing.
struct HandleTable {
  std::mutex mutex;
  std::map<std::uint64_t, NativeWindow*> windows;
  std::uint64_t next_id = 1;
};

HandleTable& Handles() {
  static auto* table = new HandleTable();  // outlives every window, even at exit
  return *table;
}

WindowHandle RegisterWindow(NativeWindow* window) {
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  std::uint64_t id = table.next_id++;
  table.windows.emplace(id, window);
  return WindowHandle(id);
}

void UnregisterWindow(WindowHandle handle) {
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  table.windows.erase(handle.id());
}

// Touch screens and pens reach us as pointer events; controls may refuse them (`receivepointer`).
bool FromTouchOrPen(const GdkEvent* event) {
  GdkDevice* device = gdk_event_get_source_device(event);
  if (!device) return false;
  switch (gdk_device_get_source(device)) {
    case GDK_SOURCE_TOUCHSCREEN:
    case GDK_SOURCE_PEN:
    case GDK_SOURCE_ERASER:
      return true;
    default:
      return false;
  }
}

unsigned Modifiers(guint state) {
  unsigned modifiers = 0;
  if (state & GDK_SHIFT_MASK) modifiers |= kModShift;
  if (state & GDK_CONTROL_MASK) modifiers |= kModControl;
  if (state & GDK_MOD1_MASK) modifiers |= kModAlt;
  return modifiers;
}

Point EventPoint(double x, double y) {
  return Point{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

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

const char* ResizeCursorName(HitTest hit) {
  switch (hit) {
    case HitTest::kLeft:
      return "w-resize";
    case HitTest::kRight:
      return "e-resize";
    case HitTest::kTop:
      return "n-resize";
    case HitTest::kBottom:
      return "s-resize";
    case HitTest::kTopLeft:
      return "nw-resize";
    case HitTest::kTopRight:
      return "ne-resize";
    case HitTest::kBottomLeft:
      return "sw-resize";
    case HitTest::kBottomRight:
      return "se-resize";
    default:
      return nullptr;
  }
}

bool ResizeEdge(HitTest hit, GdkWindowEdge& edge) {
  switch (hit) {
    case HitTest::kLeft:
      edge = GDK_WINDOW_EDGE_WEST;
      return true;
    case HitTest::kRight:
      edge = GDK_WINDOW_EDGE_EAST;
      return true;
    case HitTest::kTop:
      edge = GDK_WINDOW_EDGE_NORTH;
      return true;
    case HitTest::kBottom:
      edge = GDK_WINDOW_EDGE_SOUTH;
      return true;
    case HitTest::kTopLeft:
      edge = GDK_WINDOW_EDGE_NORTH_WEST;
      return true;
    case HitTest::kTopRight:
      edge = GDK_WINDOW_EDGE_NORTH_EAST;
      return true;
    case HitTest::kBottomLeft:
      edge = GDK_WINDOW_EDGE_SOUTH_WEST;
      return true;
    case HitTest::kBottomRight:
      edge = GDK_WINDOW_EDGE_SOUTH_EAST;
      return true;
    default:
      return false;
  }
}

Rect FromGdk(const GdkRectangle& r) { return Rect::FromXYWH(r.x, r.y, r.width, r.height); }

// Raises and focuses a shown window. Window managers that prevent focus stealing (openbox among
// them) refuse to focus a window presented with "the current time" when the program has had no
// input yet, as at start-up: its user time is then 0, which asks not to be focused. The X server's
// own time is a real timestamp and is honoured.
void PresentWithFocus(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    gtk_window_present_with_time(GTK_WINDOW(window), gdk_x11_get_server_time(gdk_window));
    return;
  }
#endif
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

struct NativeWindow::Signals {
  static void OnDestroy(GtkWidget*, gpointer self) { static_cast<NativeWindow*>(self)->HandleDestroyed(); }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    // The window manager's close (Alt+F4, the taskbar) asks the window like the kit's Close does;
    // only the window's own handling destroys it.
    self->Deliver(WM_CLOSE, 0, 0);
    return TRUE;
  }

  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (self->embedded_) return FALSE;  // placed in its host by SetPos alone
    int x = event->x;
    int y = event->y;
    if (GdkWindow* gdk_window = gtk_widget_get_window(self->window_)) {
      // Synthetic and real configure events disagree on the origin under reparenting window
      // managers; the root origin GDK tracks is the one the user sees.
      gdk_window_get_root_origin(gdk_window, &x, &y);
    }
    self->UpdateRect(Rect::FromXYWH(x, y, event->width, event->height), true);
    return FALSE;
  }

  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    std::uint32_t old_state = self->window_state_;
    self->window_state_ = event->new_window_state;
    constexpr std::uint32_t kSizeBits = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_ICONIFIED |
                                        GDK_WINDOW_STATE_FULLSCREEN;
    if ((old_state ^ self->window_state_) & kSizeBits) {
      if (self->HasShape()) self->ApplyShape();
      self->ScheduleSizeMessage();
    }
    return FALSE;
  }

  static void OnActiveChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    bool active = gtk_window_is_active(GTK_WINDOW(self->window_));
    if (active == self->was_active_) return;
    self->was_active_ = active;
    self->Deliver(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
  }

  static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (!self->grabbed_) return FALSE;
    self->grabbed_ = false;
    self->Deliver(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
  }

  static void OnShow(GtkWidget*, gpointer data) { static_cast<NativeWindow*>(data)->Deliver(WM_SHOWWINDOW, 1, 0); }
  static void OnHide(GtkWidget*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    self->RepaintOwnerUnder();
    self->Deliver(WM_SHOWWINDOW, 0, 0);
  }

  static void OnCompositedChanged(GdkScreen*, gpointer data) {
    static_cast<NativeWindow*>(data)->Deliver(WM_DWMCOMPOSITIONCHANGED, 0, 0);
  }

  static gboolean OnMap(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    // A window that comes into view reports where it stands, as windows always did on being shown;
    // owners that place companions on WM_MOVE rely on it.
    Rect rect = self->GetWindowRect();
    self->Deliver(WM_MOVE, 0, MakeLParam(rect.left, rect.top));
    return FALSE;
  }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    if (self->layered_) {
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    self->delegate_.OnNativePaint(cr, FromGdk(clip));
    return TRUE;
  }

  static void OnCanvasAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    self->delegate_.OnNativeClientSize(Size{allocation->width, allocation->height});
  }

  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    return static_cast<NativeWindow*>(data)->HandleButtonPress(event);
  }

  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    MouseEvent mouse;
    mouse.type = MouseEvent::Type::kButtonUp;
    mouse.point = EventPoint(event->x, event->y);
    mouse.button = static_cast<int>(event->button);
    mouse.modifiers = Modifiers(event->state);
    mouse.time = event->time;
    mouse.from_touch_or_pen = FromTouchOrPen(reinterpret_cast<const GdkEvent*>(event));
    self->delegate_.OnNativeMouse(mouse);
    return TRUE;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    Point point = EventPoint(event->x, event->y);
    bool buttons_down = event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
    const char* resize = buttons_down || self->IsMaximized() ? nullptr
                                                             : ResizeCursorName(self->delegate_.OnNativeHitTest(point));
    MouseEvent mouse;
    mouse.type = MouseEvent::Type::kMove;
    mouse.point = point;
    mouse.modifiers = Modifiers(event->state);
    mouse.time = event->time;
    mouse.from_touch_or_pen = FromTouchOrPen(reinterpret_cast<const GdkEvent*>(event));
    self->delegate_.OnNativeMouse(mouse);
    // The delegate sets the cursor of the control under the mouse; a resize border overrides it.
    if (resize) {
      if (self->shown_cursor_ != resize) {
        self->shown_cursor_ = resize;
        if (GdkWindow* gdk_window = gtk_widget_get_window(self->canvas_)) {
          base::GObjectPtr<GdkCursor> cursor(gdk_cursor_new_from_name(gdk_window_get_display(gdk_window), resize));
          gdk_window_set_cursor(gdk_window, cursor.get());
        }
      }
    } else {
      self->ApplyCursor(self->cursor_);
    }
    return TRUE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    // Crossings into a native child or caused by grabs are not the mouse leaving the window.
    if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    MouseEvent mouse;
    mouse.type = MouseEvent::Type::kLeave;
    mouse.point = EventPoint(event->x, event->y);
    mouse.time = event->time;
    mouse.from_touch_or_pen = FromTouchOrPen(reinterpret_cast<const GdkEvent*>(event));
    self->delegate_.OnNativeMouse(mouse);
    return FALSE;
  }

  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    int delta = 0;
    switch (event->direction) {
      case GDK_SCROLL_UP:
        delta = 120;
        break;
      case GDK_SCROLL_DOWN:
        delta = -120;
        break;
      case GDK_SCROLL_SMOOTH:
        delta = static_cast<int>(std::lround(-event->delta_y * 120));
        break;
      default:
        return FALSE;
    }
    if (delta == 0) return TRUE;
    MouseEvent mouse;
    mouse.type = MouseEvent::Type::kWheel;
    mouse.point = EventPoint(event->x, event->y);
    mouse.wheel_delta = delta;
    mouse.modifiers = Modifiers(event->state);
    mouse.time = event->time;
    mouse.from_touch_or_pen = FromTouchOrPen(reinterpret_cast<const GdkEvent*>(event));
    self->delegate_.OnNativeMouse(mouse);
    return TRUE;
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    KeyEvent key;
    key.type = event->type == GDK_KEY_PRESS ? KeyEvent::Type::kDown : KeyEvent::Type::kUp;
    key.keyval = event->keyval;
    key.modifiers = Modifiers(event->state);
    gunichar ch = gdk_keyval_to_unicode(event->keyval);
    if (ch >= 0x20 && ch != 0x7F && !(event->state & GDK_CONTROL_MASK)) {
      char utf8[8] = {};
      key.text.assign(utf8, static_cast<size_t>(g_unichar_to_utf8(ch, utf8)));
    }
    return self->delegate_.OnNativeKey(key) ? TRUE : FALSE;
  }

  static gboolean OnKeyThroughInputMethod(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (!self->text_input_active_) return OnKey(widget, event, data);
    // The input method commits what a plain key types from inside the filter; that text follows
    // the key's own event, as it does without an input method.
    self->filtering_key_ = true;
    bool taken = gtk_im_context_filter_keypress(self->im_.get(), event);
    self->filtering_key_ = false;
    std::vector<TextInputEvent> held = std::exchange(self->held_text_input_, {});
    gboolean result = TRUE;
    if (taken) {
      KeyEvent key;
      key.type = event->type == GDK_KEY_PRESS ? KeyEvent::Type::kDown : KeyEvent::Type::kUp;
      key.keyval = event->keyval;
      key.modifiers = Modifiers(event->state);
      key.taken_by_input_method = true;
      self->delegate_.OnNativeKey(key);
    } else {
      result = OnKey(widget, event, data);
    }
    // A handler of the key may have closed the window: the object stays to a later turn, the
    // delegate hears nothing more.
    for (const TextInputEvent& text : held) {
      if (!self->window_) break;
      self->delegate_.OnNativeTextInput(text);
    }
    return result;
  }

  static void OnImCommit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (!text || !g_utf8_validate(text, -1, nullptr)) {
      g_message("input method text refused: not well-formed UTF-8");
      return;
    }
    TextInputEvent event;
    event.text = text;
    self->DeliverTextInput(std::move(event));
  }

  static void OnImPreeditChanged(GtkIMContext* context, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    gchar* text = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
    TextInputEvent event;
    event.type = TextInputEvent::Type::kPreedit;
    if (text && g_utf8_validate(text, -1, nullptr)) {
      event.text = text;
      glong length = g_utf8_strlen(text, -1);
      event.cursor = static_cast<size_t>(g_utf8_offset_to_pointer(text, std::clamp<glong>(cursor, 0, length)) - text);
    } else if (text) {
      g_message("input method composition refused: not well-formed UTF-8");
    }
    g_free(text);
    self->DeliverTextInput(std::move(event));
  }

  static gboolean OnImRetrieveSurrounding(GtkIMContext* context, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (!self->text_input_active_) return FALSE;
    std::optional<SurroundingText> surrounding = self->delegate_.OnNativeSurroundingText();
    if (!surrounding) return FALSE;
    gtk_im_context_set_surrounding(context, surrounding->text.c_str(), static_cast<gint>(surrounding->text.size()),
                                   static_cast<gint>(surrounding->cursor));
    return TRUE;
  }

  static gboolean OnImDeleteSurrounding(GtkIMContext*, gint offset, gint n_chars, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (!self->text_input_active_) return FALSE;
    return self->delegate_.OnNativeDeleteSurrounding(offset, n_chars) ? TRUE : FALSE;
  }

  static void OnCanvasRealize(GtkWidget* canvas, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    gtk_im_context_set_client_window(self->im_.get(), gtk_widget_get_window(canvas));
  }

  static gboolean OnCanvasFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (!self->text_input_active_) return FALSE;
    event->in ? gtk_im_context_focus_in(self->im_.get()) : gtk_im_context_focus_out(self->im_.get());
    return FALSE;
  }

  static gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard_mode, GtkTooltip* tooltip,
                                 gpointer data) {
    if (keyboard_mode) return FALSE;
    auto* self = static_cast<NativeWindow*>(data);
    std::string text = self->delegate_.OnNativeTooltip(Point{x, y});
    if (text.empty()) return FALSE;
    gtk_tooltip_set_text(tooltip, text.c_str());
    return TRUE;
  }

  // Desktop tools and tests find windows by their X class; an embedded window keeps its own X window
  // and class so it is still found, standing where it shows.
  static void OnEmbeddedRealize(GtkWidget* window, gpointer data) {
#ifdef GDK_WINDOWING_X11
    auto* self = static_cast<NativeWindow*>(data);
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    if (!gdk_window || gtk_widget_is_toplevel(window) || !gdk_window_ensure_native(gdk_window)) return;
    std::string wm_class = self->class_name_ + '\0' + self->class_name_ + '\0';
    gdk_property_change(gdk_window, gdk_atom_intern_static_string("WM_CLASS"), gdk_atom_intern_static_string("STRING"), 8,
                        GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(wm_class.data()),
                        static_cast<gint>(wm_class.size()));
#else
    (void)window;
    (void)data;
#endif
  }

  static void OnSizeAllocateShape(GtkWidget*, GdkRectangle*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (self->HasShape()) self->ApplyShape();
  }
};

NativeWindow::NativeWindow(NativeWindowDelegate& delegate, const CreateParams& params)
    : delegate_(delegate), handle_(RegisterWindow(this)), layered_(params.layered || (params.ex_style & WS_EX_LAYERED)) {
  NativeWindow* owner = FromHandle(params.owner);
  // A drop-down list is the X server's to place, not the window manager's, and may reach past its
  // owner's edges: it stays a pop-up window of its own.
  NativeWindow* host = owner && !params.popup && !WindowManagerPlacesWindows() ? owner->TopLevel() : nullptr;
#ifdef GDK_WINDOWING_X11
  // GTK keeps a plug of this process as an ordinary part of its socket's window, so the kit's window
  // and its browser view take the keyboard and draw as any part of the host does.
  if (host && host->children_ && GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    embedded_ = true;
    // Drawn into its host's pixels, which have no alpha to show a translucent shadow through; the kit
    // cuts shadow frames out of windows that are not layered.
    layered_ = false;
    window_ = gtk_plug_new(0);
  }
#endif
  if (!window_) window_ = gtk_window_new(params.popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  if (params.popup) gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_COMBO);
  class_name_ = params.class_name;
  // The skin draws the caption and the frame; the window manager adds none.
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_title(GTK_WINDOW(window_), params.title.c_str());
  if (!params.class_name.empty()) {
    // Still the only way to name the window's X class, which desktop tools and tests find it by.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(GTK_WINDOW(window_), params.class_name.c_str(), params.class_name.c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gtk_widget_set_app_paintable(window_, TRUE);
  if (layered_) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, visual);
    }
  }
  if (params.ex_style & WS_EX_TOPMOST) gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
  if (params.ex_style & WS_EX_TOOLWINDOW) SetSkipTaskbar(true);
  if (params.ex_style & WS_EX_NOACTIVATE) SetAcceptFocus(false);

  im_.reset(gtk_im_multicontext_new());
  g_signal_connect(im_.get(), "commit", G_CALLBACK(Signals::OnImCommit), this);
  g_signal_connect(im_.get(), "preedit-changed", G_CALLBACK(Signals::OnImPreeditChanged), this);
  g_signal_connect(im_.get(), "retrieve-surrounding", G_CALLBACK(Signals::OnImRetrieveSurrounding), this);
  g_signal_connect(im_.get(), "delete-surrounding", G_CALLBACK(Signals::OnImDeleteSurrounding), this);

  overlay_ = gtk_overlay_new();
  canvas_ = NewAccessibleCanvas(*this);
  gtk_widget_set_can_focus(canvas_, TRUE);
  gtk_widget_add_events(canvas_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  gtk_widget_set_has_tooltip(canvas_, TRUE);
  gtk_container_add(GTK_CONTAINER(overlay_), canvas_);
  children_ = gtk_fixed_new();
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), children_);
  // Where no native child lies, input falls through to the kit's canvas.
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), children_, TRUE);
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  gtk_widget_show_all(overlay_);

  g_signal_connect(window_, "destroy", G_CALLBACK(Signals::OnDestroy), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::OnDelete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(Signals::OnConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(Signals::OnWindowState), this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(Signals::OnActiveChanged), this);
  g_signal_connect(window_, "show", G_CALLBACK(Signals::OnShow), this);
  g_signal_connect(window_, "hide", G_CALLBACK(Signals::OnHide), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(Signals::OnMap), this);
  g_signal_connect(window_, "size-allocate", G_CALLBACK(Signals::OnSizeAllocateShape), this);
  g_signal_connect(canvas_, "draw", G_CALLBACK(Signals::OnDraw), this);
  g_signal_connect(canvas_, "size-allocate", G_CALLBACK(Signals::OnCanvasAllocate), this);
  g_signal_connect(canvas_, "button-press-event", G_CALLBACK(Signals::OnButtonPress), this);
  g_signal_connect(canvas_, "button-release-event", G_CALLBACK(Signals::OnButtonRelease), this);
  g_signal_connect(canvas_, "motion-notify-event", G_CALLBACK(Signals::OnMotion), this);
  g_signal_connect(canvas_, "leave-notify-event", G_CALLBACK(Signals::OnLeave), this);
  g_signal_connect(canvas_, "scroll-event", G_CALLBACK(Signals::OnScroll), this);
  g_signal_connect(canvas_, "key-press-event", G_CALLBACK(Signals::OnKeyThroughInputMethod), this);
  g_signal_connect(canvas_, "key-release-event", G_CALLBACK(Signals::OnKeyThroughInputMethod), this);
  g_signal_connect(canvas_, "realize", G_CALLBACK(Signals::OnCanvasRealize), this);
  g_signal_connect(canvas_, "focus-in-event", G_CALLBACK(Signals::OnCanvasFocus), this);
  g_signal_connect(canvas_, "focus-out-event", G_CALLBACK(Signals::OnCanvasFocus), this);
  g_signal_connect(canvas_, "query-tooltip", G_CALLBACK(Signals::OnQueryTooltip), this);
  g_signal_connect(canvas_, "grab-broken-event", G_CALLBACK(Signals::OnGrabBroken), this);
  g_signal_connect(gtk_widget_get_screen(window_), "composited-changed", G_CALLBACK(Signals::OnCompositedChanged),
                   this);

  if (owner) owner_ = params.owner;
  if (embedded_) {
    EmbedIn(*host);
  } else if (owner) {
    gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(owner->window_));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window_), TRUE);
  }
  if (!params.rect.IsEmpty()) SetPos(params.rect, SWP_NOZORDER | SWP_NOACTIVATE, HWND_TOP);
}

void NativeWindow::EmbedIn(NativeWindow& host) {
#ifdef GDK_WINDOWING_X11
  host_ = host.handle_;
  g_signal_connect(window_, "realize", G_CALLBACK(Signals::OnEmbeddedRealize), this);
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

NativeWindow::~NativeWindow() {
  ReleaseInput();
  UnregisterWindow(handle_);
  size_message_source_.Reset();
  DetachInputMethod();
  if (window_) {
    GtkWidget* window = std::exchange(window_, nullptr);
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window), this);
    g_signal_handlers_disconnect_by_data(window, this);
    g_signal_handlers_disconnect_by_data(canvas_, this);
    ForgetAccessibleCanvasOwner(canvas_);
    gtk_widget_destroy(window);
  }
}

NativeWindow* NativeWindow::FromHandle(WindowHandle handle) {
  if (!handle) return nullptr;
  auto& table = Handles();
  std::lock_guard lock(table.mutex);
  auto found = table.windows.find(handle.id());
  return found == table.windows.end() ? nullptr : found->second;
}

LResult NativeWindow::Deliver(MessageId msg, WParam wparam, LParam lparam) {
  return delegate_.OnWindowMessage(msg, wparam, lparam);
}

void NativeWindow::Destroy() {
  if (window_ && !in_destroy_) gtk_widget_destroy(window_);
}

void NativeWindow::HandleDestroyed() {
  if (in_destroy_) return;
  in_destroy_ = true;
  ReleaseInput();
  delegate_.OnWindowMessage(WM_DESTROY, 0, 0);
  UnregisterWindow(handle_);
  size_message_source_.Reset();
  DetachInputMethod();
  if (gtk_widget_get_visible(window_)) RepaintOwnerUnder();
  g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window_), this);
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(canvas_, this);
  ForgetAccessibleCanvasOwner(canvas_);
  window_ = nullptr;
  canvas_ = nullptr;
  overlay_ = nullptr;
  children_ = nullptr;
  socket_ = nullptr;
  delegate_.OnNativeDestroyed();
}

void NativeWindow::Show(bool take_focus) {
  if (!window_) return;
  if (embedded_) {
    gtk_widget_show(socket_);
    gtk_widget_show(window_);
    if (take_focus) FocusEmbedded();
    return;
  }
  GtkWindow* window = GTK_WINDOW(window_);
  if (take_focus) {
    gtk_window_set_focus_on_map(window, TRUE);
    gtk_widget_show(window_);
    PresentWithFocus(window_);
    gtk_widget_grab_focus(canvas_);
  } else {
    // Shown without activation: the window manager is told not to hand it the focus on map.
    bool visible = gtk_widget_get_visible(window_);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_show(window_);
    if (!visible) gtk_window_set_focus_on_map(window, TRUE);
  }
}

void NativeWindow::Hide() {
  ReleaseInput();
  if (!window_) return;
  gtk_widget_hide(window_);
  if (socket_) gtk_widget_hide(socket_);
}

bool NativeWindow::IsVisible() const { return window_ && gtk_widget_get_visible(window_); }

bool NativeWindow::IsActive() const {
  if (!window_) return false;
  if (!embedded_) return gtk_window_is_active(GTK_WINDOW(window_));
  // Active while its host is and the keyboard is in it.
  NativeWindow* host = FromHandle(host_);
  if (!host || !host->window_ || !gtk_window_is_active(GTK_WINDOW(host->window_))) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(host->window_));
  return focus && (focus == window_ || gtk_widget_is_ancestor(focus, window_));
}

void NativeWindow::Activate() {
  if (!window_) return;
  embedded_ ? FocusEmbedded() : PresentWithFocus(window_);
}

void NativeWindow::SetTitle(std::string_view title) {
  if (window_) gtk_window_set_title(GTK_WINDOW(window_), std::string(title).c_str());
}

std::string NativeWindow::GetTitle() const {
  const char* title = window_ ? gtk_window_get_title(GTK_WINDOW(window_)) : nullptr;
  return title ? title : "";
}

Rect NativeWindow::GetWindowRect() const {
  if (!embedded_) return rect_;
  // It moves with its host, which tells it nothing: its place is worked out from the host's.
  NativeWindow* host = FromHandle(host_);
  if (!host) return rect_;
  return Rect::FromXYWH(host->rect_.left + host_offset_.x, host->rect_.top + host_offset_.y, rect_.Width(),
                        rect_.Height());
}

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
    g_message("input grab refused by the display (status %d)", static_cast<int>(status));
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

void NativeWindow::Invalidate(const Rect& rect) {
  if (!canvas_ || rect.IsEmpty()) return;
  gtk_widget_queue_draw_area(canvas_, rect.left, rect.top, rect.Width(), rect.Height());
}

void NativeWindow::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  ApplyCursor(cursor);
}

void NativeWindow::ApplyCursor(Cursor cursor) {
  const char* name = CursorName(cursor);
  if (!canvas_ || shown_cursor_ == name) return;
  GdkWindow* gdk_window = gtk_widget_get_window(canvas_);
  if (!gdk_window) return;
  shown_cursor_ = name;
  base::GObjectPtr<GdkCursor> native_cursor(gdk_cursor_new_from_name(gdk_window_get_display(gdk_window), name));
  gdk_window_set_cursor(gdk_window, native_cursor.get());
}

bool NativeWindow::HandleButtonPress(const GdkEventButton* event) {
  Point point = EventPoint(event->x, event->y);
  // The press on the canvas takes the keyboard focus back from native children.
  if (!gtk_widget_has_focus(canvas_)) gtk_widget_grab_focus(canvas_);
  if (event->button == GDK_BUTTON_PRIMARY && event->type != GDK_3BUTTON_PRESS) {
    HitTest hit = delegate_.OnNativeHitTest(point);
    GdkWindowEdge edge;
    if (hit == HitTest::kCaption) {
      if (event->type == GDK_2BUTTON_PRESS) {
        IsMaximized() ? Restore() : Maximize();
      } else {
        gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
      }
      return TRUE;
    }
    if (!IsMaximized() && ResizeEdge(hit, edge)) {
      gtk_window_begin_resize_drag(GTK_WINDOW(window_), edge, static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
      return TRUE;
    }
  }
  if (event->type == GDK_3BUTTON_PRESS) return TRUE;
  MouseEvent mouse;
  mouse.type = event->type == GDK_2BUTTON_PRESS ? MouseEvent::Type::kDoubleClick : MouseEvent::Type::kButtonDown;
  mouse.point = point;
  mouse.button = static_cast<int>(event->button);
  mouse.modifiers = Modifiers(event->state);
  mouse.time = event->time;
  mouse.from_touch_or_pen = FromTouchOrPen(reinterpret_cast<const GdkEvent*>(event));
  delegate_.OnNativeMouse(mouse);
  return TRUE;
}

void NativeWindow::DetachInputMethod() {
  text_input_active_ = false;
  g_signal_handlers_disconnect_by_data(im_.get(), this);
  gtk_im_context_set_client_window(im_.get(), nullptr);
}

void NativeWindow::DeliverTextInput(TextInputEvent event) {
  if (filtering_key_) {
    held_text_input_.push_back(std::move(event));
    return;
  }
  delegate_.OnNativeTextInput(event);
}

void NativeWindow::SetTextInputActive(bool active) {
  if (!window_ || active == text_input_active_) return;
  text_input_active_ = active;
  if (active) {
    if (gtk_widget_has_focus(canvas_)) gtk_im_context_focus_in(im_.get());
  } else {
    // A composition left half done is dropped with the box that had it.
    gtk_im_context_reset(im_.get());
    gtk_im_context_focus_out(im_.get());
  }
}

void NativeWindow::SetTextInputCursor(const Rect& caret) {
  if (!window_) return;
  GdkRectangle area{caret.left, caret.top, caret.Width(), caret.Height()};
  gtk_im_context_set_cursor_location(im_.get(), &area);
}

Rect NativeWindow::GetWorkArea() const {
  if (window_) {
    if (GdkWindow* gdk_window = gtk_widget_get_window(window_)) {
      GdkDisplay* display = gdk_window_get_display(gdk_window);
      if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk_window)) {
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        return FromGdk(area);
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
  return FromGdk(area);
}

void NativeWindow::AddChildWidget(GtkWidget* child) {
  if (!children_ || !child) return;
  gtk_fixed_put(GTK_FIXED(children_), child, 0, 0);
}

void NativeWindow::MoveChildWidget(GtkWidget* child, const Rect& rect) {
  if (!children_ || !child || gtk_widget_get_parent(child) != children_) return;
  if (rect.IsEmpty()) {
    gtk_widget_set_size_request(child, 0, 0);
    gtk_widget_hide(child);
    return;
  }
  gtk_fixed_move(GTK_FIXED(children_), child, rect.left, rect.top);
  gtk_widget_set_size_request(child, rect.Width(), rect.Height());
  gtk_widget_show(child);
}

void NativeWindow::RemoveChildWidget(GtkWidget* child) {
  if (!children_ || !child || gtk_widget_get_parent(child) != children_) return;
  gtk_container_remove(GTK_CONTAINER(children_), child);
}

void NativeWindow::SetAccessibleNotification(std::string_view text) {
  if (window_) PresentAsNotification(window_, text);
}

}  // namespace native
