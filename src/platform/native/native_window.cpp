/*
 * Implements a top-level or embedded window on GTK 3 and turns its signals into Windows-style
 * messages and calls on a NativeWindowDelegate. The constructor builds the widget tree: the window
 * holds an overlay whose base is the accessible drawing canvas, with a pass-through fixed layer on
 * top for native child widgets. It then connects every signal with the object as data. The Signals
 * handlers translate paints, sizes, input and state changes, and keys pass through the
 * InputMethod. Teardown runs either from GTK's destroy signal (HandleDestroyed) or from the
 * destructor; both release input, unregister the handle, detach the input method and disconnect by
 * data.
 */
#include "native_window.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <optional>
#include <string>
#include <utility>

#include "accessible_window.h"
#include "desktop_identity.h"
#include "event_translation.h"
#include "input_method.h"
#include "window_handles.h"

namespace native {
namespace {

// Raises and focuses a shown window. Window managers that prevent focus stealing (openbox among
// them) refuse to focus a window presented with "the current time" when the program has had no
// input yet, as at start-up: its user time is then 0, which asks not to be focused. The X server's
// own time is a real timestamp and is honoured.
void PresentWithFocus(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
  // Only an X11 window can ask the X server for its time; any other backend falls back to
  // gtk_window_present.
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
    gtk_window_present_with_time(GTK_WINDOW(window), gdk_x11_get_server_time(gdk_window));
    return;
  }
#endif
  gtk_window_present(GTK_WINDOW(window));
}

// Nothing of the window, its canvas or its screen calls `self` back from now on, and the canvas's
// accessible forgets it.
void StopListening(NativeWindow* self, GtkWidget* window, GtkWidget* canvas) {
  // Handlers are disconnected by data, the object's address, so each connection made in the
  // constructor goes, including the composited-changed handler on the screen, which all windows
  // share.
  g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window), self);
  g_signal_handlers_disconnect_by_data(window, self);
  g_signal_handlers_disconnect_by_data(canvas, self);
  ForgetAccessibleCanvasOwner(canvas);
}

}  // namespace

struct NativeWindow::Signals {
  static void OnRealize(GtkWidget* window, gpointer) {
#ifdef GDK_WINDOWING_X11
    // The id GNOME's shell looks for first to tie a window to its desktop entry; X has no field of
    // its own for it.
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    // Set on realize because the X property needs the window's GdkWindow, which exists only from
    // then on; an empty id sets nothing.
    const std::string& app_id = ApplicationId();
    if (!app_id.empty() && gdk_window && GDK_IS_X11_WINDOW(gdk_window)) {
      gdk_x11_window_set_utf8_property(gdk_window, "_GTK_APPLICATION_ID", app_id.c_str());
    }
#else
    (void)window;
#endif
  }

  static void OnDestroy(GtkWidget*, gpointer self) { static_cast<NativeWindow*>(self)->HandleDestroyed(); }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    // The window manager's close (Alt+F4, the taskbar) asks the window like the kit's Close does;
    // only the window's own handling destroys it.
    self->Deliver(WM_CLOSE, 0, 0);
    // TRUE stops GTK's default handling, which would destroy the window.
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
    // The position is the root origin when a GdkWindow exists, otherwise the event's own x and y;
    // FALSE lets GTK go on handling the event.
    self->UpdateRect(Rect::FromXYWH(x, y, event->width, event->height), true);
    return FALSE;
  }

  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    std::uint32_t old_state = self->window_state_;
    self->window_state_ = event->new_window_state;
    constexpr std::uint32_t kSizeBits = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_ICONIFIED |
                                        GDK_WINDOW_STATE_FULLSCREEN;
    // XOR picks the bits that changed: going from maximized to normal flips
    // GDK_WINDOW_STATE_MAXIMIZED and triggers a reshape and a size message, while a change outside
    // kSizeBits does neither.
    if ((old_state ^ self->window_state_) & kSizeBits) {
      if (self->HasShape()) self->ApplyShape();
      self->ScheduleSizeMessage();
    }
    return FALSE;
  }

  static void OnActiveChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    bool active = gtk_window_is_active(GTK_WINDOW(self->window_));
    // is-active may notify without a real change; was_active_ makes WM_ACTIVATE go out only when
    // the state actually flips.
    if (active == self->was_active_) return;
    self->was_active_ = active;
    self->Deliver(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
  }

  static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    // Only a grab this window took (grabbed_) becomes WM_CAPTURECHANGED; the flag is cleared first
    // so the message is sent once.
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
    // MakeLParam packs left and top into one value, the form WM_MOVE carries.
    self->Deliver(WM_MOVE, 0, MakeLParam(rect.left, rect.top));
    return FALSE;
  }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    GdkRectangle clip;
    // Without a clip rectangle there is nothing to draw, and TRUE still stops any other drawing.
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    if (self->layered_) {
      cairo_save(cr);
      // A layered window is first cleared to full transparency with SOURCE, which replaces pixels
      // rather than blending, so the previous frame does not show through translucent painting.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    self->delegate_.OnNativePaint(cr, RectFromGdk(clip));
    return TRUE;
  }

  static void OnCanvasAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    self->delegate_.OnNativeClientSize(Size{allocation->width, allocation->height});
  }

  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    return static_cast<NativeWindow*>(data)->HandleButtonPress(event);
  }

  static gboolean OnButtonRelease(GtkWidget*, GdkEvent* event, gpointer data) {
    static_cast<NativeWindow*>(data)->delegate_.OnNativeMouse(MouseEventFromGdk(*event));
    // Releases are always reported and never passed on to GTK.
    return TRUE;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    static_cast<NativeWindow*>(data)->HandleMotion(event);
    return TRUE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEvent* event, gpointer data) {
    // Crossings into a native child or caused by grabs are not the mouse leaving the window.
    if (event->crossing.detail == GDK_NOTIFY_INFERIOR) return FALSE;
    static_cast<NativeWindow*>(data)->delegate_.OnNativeMouse(MouseEventFromGdk(*event));
    return FALSE;
  }

  static gboolean OnScroll(GtkWidget*, GdkEvent* event, gpointer data) {
    std::optional<int> delta = WheelDelta(event->scroll);
    // Sideways scrolls return FALSE so GTK may handle them; a smooth scroll that rounds to 0 is
    // swallowed without reaching the delegate.
    if (!delta) return FALSE;
    if (*delta == 0) return TRUE;
    static_cast<NativeWindow*>(data)->delegate_.OnNativeMouse(MouseEventFromGdk(*event));
    return TRUE;
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    // Presses and releases both go through HandleKey; only a used key returns TRUE and stops GTK's
    // own handling of it.
    return static_cast<NativeWindow*>(data)->input_method_->HandleKey(event) ? TRUE : FALSE;
  }

  static gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard_mode, GtkTooltip* tooltip,
                                 gpointer data) {
    // Tooltips are not offered for keyboard mode, and an empty text from the delegate shows none.
    if (keyboard_mode) return FALSE;
    auto* self = static_cast<NativeWindow*>(data);
    std::string text = self->delegate_.OnNativeTooltip(Point{x, y});
    if (text.empty()) return FALSE;
    gtk_tooltip_set_text(tooltip, text.c_str());
    return TRUE;
  }

  static void OnSizeAllocateShape(GtkWidget*, GdkRectangle*, gpointer data) {
    auto* self = static_cast<NativeWindow*>(data);
    if (self->HasShape()) self->ApplyShape();
  }
};

NativeWindow::NativeWindow(NativeWindowDelegate& delegate, const CreateParams& params)
    : delegate_(delegate), handle_(RegisterWindow(this)), layered_(params.layered || (params.ex_style & WS_EX_LAYERED)) {
  NativeWindow* owner = FromHandle(params.owner);
  // When EmbeddingHost finds a host, CreateEmbeddedWindow is relied on to supply window_;
  // otherwise a popup or top-level GtkWindow is made on the next line.
  NativeWindow* host = EmbeddingHost(owner, params);
  if (host) CreateEmbeddedWindow();
  if (!window_) window_ = gtk_window_new(params.popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  // Popups are hinted to the window manager as combo-box lists.
  if (params.popup) gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_COMBO);
  class_name_ = params.class_name;
  // The skin draws the caption and the frame; the window manager adds none.
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_title(GTK_WINDOW(window_), params.title.c_str());
  if (!params.class_name.empty()) {
    // Still the only way to name the window's X class hint. Docks group windows by its class, which is
    // the program's for all of them; desktop tools and tests tell the windows apart by the instance.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(GTK_WINDOW(window_), params.class_name.c_str(), gdk_get_program_class());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gtk_widget_set_app_paintable(window_, TRUE);
  // An RGBA visual lets the transparent pixels OnDraw clears show through; when the screen offers
  // none, the window keeps its default visual.
  if (layered_) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, visual);
    }
  }
  if (params.ex_style & WS_EX_TOPMOST) gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
  // An owned window belongs to its owner's entry in the task bar and pager, and has none of its own.
  if ((params.ex_style & WS_EX_TOOLWINDOW) || owner) SetSkipTaskbar(true);
  if (params.ex_style & WS_EX_NOACTIVATE) SetAcceptFocus(false);

  overlay_ = gtk_overlay_new();
  canvas_ = NewAccessibleCanvas(*this);
  gtk_widget_set_can_focus(canvas_, TRUE);
  // The canvas is the widget that receives pointer and key events; GDK_SMOOTH_SCROLL_MASK is
  // needed for GDK_SCROLL_SMOOTH events with fractional deltas.
  gtk_widget_add_events(canvas_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  gtk_widget_set_has_tooltip(canvas_, TRUE);
  // The input method exists before any signal is connected, so OnKey can use input_method_ from
  // the first key.
  input_method_ = std::make_unique<InputMethod>(*this, canvas_);
  gtk_container_add(GTK_CONTAINER(overlay_), canvas_);
  children_ = gtk_fixed_new();
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), children_);
  // Where no native child lies, input falls through to the kit's canvas.
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), children_, TRUE);
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  // The overlay tree is shown now, so a later show of the window brings its contents along.
  gtk_widget_show_all(overlay_);

  // Every connection passes `this` as data, which is what StopListening and InputMethod::Detach
  // disconnect by.
  g_signal_connect(window_, "realize", G_CALLBACK(Signals::OnRealize), this);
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
  g_signal_connect(canvas_, "key-press-event", G_CALLBACK(Signals::OnKey), this);
  g_signal_connect(canvas_, "key-release-event", G_CALLBACK(Signals::OnKey), this);
  g_signal_connect(canvas_, "query-tooltip", G_CALLBACK(Signals::OnQueryTooltip), this);
  g_signal_connect(canvas_, "grab-broken-event", G_CALLBACK(Signals::OnGrabBroken), this);
  g_signal_connect(gtk_widget_get_screen(window_), "composited-changed", G_CALLBACK(Signals::OnCompositedChanged),
                   this);

  if (owner) owner_ = params.owner;
  if (embedded_) {
    EmbedIn(*host);
  } else if (owner) {
    // A window with an owner and no embedding is kept above its owner and destroyed along with it.
    gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(owner->window_));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window_), TRUE);
  }
  // An empty rect leaves size and placement to GTK and the window manager.
  if (!params.rect.IsEmpty()) SetPos(params.rect, SWP_NOZORDER | SWP_NOACTIVATE, HWND_TOP);
}

NativeWindow::~NativeWindow() {
  // The teardown steps match HandleDestroyed, and the handlers are removed before the widget is
  // destroyed, so no signal of the dying widget reaches this object.
  ReleaseInput();
  UnregisterWindow(handle_);
  size_message_source_.Reset();
  input_method_->Detach();
  if (window_) {
    // window_ is nulled before gtk_widget_destroy and its handlers are already gone, so the
    // destroy signal does not come back into HandleDestroyed.
    GtkWidget* window = std::exchange(window_, nullptr);
    StopListening(this, window, canvas_);
    gtk_widget_destroy(window);
  }
}

NativeWindow* NativeWindow::FromHandle(WindowHandle handle) { return LookUpWindow(handle); }

bool NativeWindow::BringProgramForward() {
  NativeWindow* newest = nullptr;
  for (WindowHandle handle : AllWindows()) {
    NativeWindow* window = FromHandle(handle);
    // Hidden, embedded and owned windows are skipped, as are popups and windows kept off the task
    // bar; the last remaining one in AllWindows order is activated.
    if (!window || !window->IsVisible() || window->embedded_ || window->owner_) continue;
    GtkWindow* gtk_window = GTK_WINDOW(window->window_);
    if (gtk_window_get_window_type(gtk_window) != GTK_WINDOW_TOPLEVEL || gtk_window_get_skip_taskbar_hint(gtk_window)) {
      continue;
    }
    newest = window;
  }
  if (!newest) return false;
  newest->Activate();
  return true;
}

LResult NativeWindow::Deliver(MessageId msg, WParam wparam, LParam lparam) {
  return delegate_.OnWindowMessage(msg, wparam, lparam);
}

void NativeWindow::Destroy() {
  // While HandleDestroyed is running, a Destroy from the delegate's WM_DESTROY handler does
  // nothing.
  if (window_ && !in_destroy_) gtk_widget_destroy(window_);
}

void NativeWindow::HandleDestroyed() {
  // Runs once; a repeated destroy signal finds in_destroy_ already set.
  if (in_destroy_) return;
  in_destroy_ = true;
  ReleaseInput();
  // WM_DESTROY goes out while the widgets still exist, so its handlers can still reach the window.
  delegate_.OnWindowMessage(WM_DESTROY, 0, 0);
  UnregisterWindow(handle_);
  size_message_source_.Reset();
  input_method_->Detach();
  if (gtk_widget_get_visible(window_)) RepaintOwnerUnder();
  StopListening(this, window_, canvas_);
  // The widget pointers are nulled, so later calls find no window and return; OnNativeDestroyed is
  // the last call the delegate gets.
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
    // focus_on_map lets the window manager focus the window on map, and PresentWithFocus then asks
    // for the focus with a real timestamp.
    gtk_window_set_focus_on_map(window, TRUE);
    gtk_widget_show(window_);
    PresentWithFocus(window_);
    gtk_widget_grab_focus(canvas_);
  } else {
    // Shown without activation: the window manager is told not to hand it the focus on map.
    bool visible = gtk_widget_get_visible(window_);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_show(window_);
    // The flag is restored only when this call mapped the window; an already visible window keeps
    // the FALSE set above.
    if (!visible) gtk_window_set_focus_on_map(window, TRUE);
  }
}

void NativeWindow::Hide() {
  // Input is released even when the window is already gone.
  ReleaseInput();
  if (!window_) return;
  gtk_widget_hide(window_);
  if (socket_) gtk_widget_hide(socket_);
}

bool NativeWindow::IsVisible() const { return window_ && gtk_widget_get_visible(window_); }

bool NativeWindow::IsActive() const {
  if (!window_) return false;
  return embedded_ ? IsEmbeddedActive() : gtk_window_is_active(GTK_WINDOW(window_));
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
  // A window with no title yields null here, which becomes an empty string.
  return title ? title : "";
}

void NativeWindow::Invalidate(const Rect& rect) {
  // An empty rectangle queues no redraw, and nothing is queued after the canvas is gone.
  if (!canvas_ || rect.IsEmpty()) return;
  gtk_widget_queue_draw_area(canvas_, rect.left, rect.top, rect.Width(), rect.Height());
}

void NativeWindow::SetTextInputActive(bool active) {
  if (window_) input_method_->SetActive(active);
}

bool NativeWindow::IsTextInputActive() const { return input_method_->IsActive(); }

void NativeWindow::SetTextInputCursor(const Rect& caret) {
  if (window_) input_method_->SetCursorLocation(caret);
}

GtkIMContext* NativeWindow::im_context() const { return input_method_->context(); }

void NativeWindow::AddChildWidget(GtkWidget* child) {
  if (!children_ || !child) return;
  // A new child starts at 0,0 with its natural size until MoveChildWidget places it.
  gtk_fixed_put(GTK_FIXED(children_), child, 0, 0);
}

void NativeWindow::MoveChildWidget(GtkWidget* child, const Rect& rect) {
  // Only children of this window's layer are moved; any other widget is ignored.
  if (!children_ || !child || gtk_widget_get_parent(child) != children_) return;
  // An empty rect hides the child and drops its size request instead of giving it a zero-size
  // place.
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
  // Removing drops the container's reference, so a child the caller holds no reference of its own
  // to is destroyed.
  gtk_container_remove(GTK_CONTAINER(children_), child);
}

void NativeWindow::SetAccessibleNotification(std::string_view text) {
  if (window_) PresentAsNotification(window_, text);
}

}  // namespace native
