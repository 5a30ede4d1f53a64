#pragma once

// A top-level window of the desktop, without the window manager's decorations: the kit paints the
// whole client area itself (Cairo, on a drawing area) and native child widgets (the browser views)
// lie above that painting. Window-manager events become the window messages of window_message.h.
// The class is defined across files by concern: native_window.cpp (life, showing, signals),
// native_window_geometry.cpp (place, size, state, shape), native_window_pointer.cpp (the mouse and
// the cursor), native_window_embedding.cpp (drawn inside another window); the input method is
// input_method.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accessible.h"
#include "base/geometry.h"
#include "base/gobject_ptr.h"
#include "base/scoped_source.h"
#include "input_events.h"
#include "native_window_delegate.h"
#include "window_message.h"
#include "window_style.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventMotion GdkEventMotion;
typedef struct _GtkIMContext GtkIMContext;

namespace native {

class InputMethod;

using base::Point;
using base::Rect;
using base::Size;

struct CreateParams {
  // The owned window stays above its owner and is destroyed with it. Where the window manager does not
  // put windows where they are asked (WindowManagerPlacesWindows), an owned window other than a
  // drop-down is drawn inside the owner's top-level window instead, at the place asked for.
  WindowHandle owner;
  std::string title;
  std::string class_name;  // the window's class, as the desktop sees it (WM_CLASS)
  WindowStyle style = 0;
  WindowStyle ex_style = 0;
  bool layered = false;
  Rect rect;  // screen coordinates; an empty rectangle leaves size and place for later
  // A drop-down (a combo's list): placed exactly where asked and kept out of the window manager's
  // hands, so it never takes the focus; it sees input only through GrabInput.
  bool popup = false;
};

class NativeWindow {
 public:
  // Creates the window hidden; the style's visibility and maximised bits are applied by Show and
  // Maximize once the content is ready.
  NativeWindow(NativeWindowDelegate& delegate, const CreateParams& params);
  // Destroys the window if it still exists; the delegate is not called back from here.
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // The window that a handle names, or nullptr when it is gone.
  static NativeWindow* FromHandle(WindowHandle handle);

  // Brings forward, with the keyboard, the shown window that stands for the program in the task bar
  // (one of its own windows without an owner that the task bar lists; the newest of them), restoring
  // it when minimised; its owned windows come with it. False when no such window is shown.
  static bool BringProgramForward();

  WindowHandle handle() const { return handle_; }
  NativeWindowDelegate& delegate() const { return delegate_; }
  // Hands a message to the window's delegate now.
  LResult Deliver(MessageId msg, WParam wparam, LParam lparam);
  bool IsAlive() const { return window_ != nullptr; }
  bool IsLayered() const { return layered_; }
  // Drawn inside another window (CreateParams::owner): it moves and hides with that window, and
  // neither the window manager nor the taskbar knows it.
  bool IsEmbedded() const { return embedded_; }
  // Destroys the native window: WM_DESTROY, then the delegate's OnNativeDestroyed.
  void Destroy();

  void Show(bool take_focus);
  void Hide();
  bool IsVisible() const;
  bool IsActive() const;
  void Activate();

  void SetTitle(std::string_view title);
  std::string GetTitle() const;

  // Outer rectangle in screen coordinates; with no decorations it is also the client area's.
  Rect GetWindowRect() const;
  Size GetClientSize() const;
  void SetPos(const Rect& rect, PosFlags flags, WindowHandle insert_after);
  // Keeps the window directly below `above` in the stacking order.
  void StackBelow(WindowHandle above);

  void Maximize();
  void Minimize();
  void Restore();
  bool IsMaximized() const;
  bool IsMinimized() const;
  // The whole monitor, with nothing of the desktop's around it; left for the rectangle it had before.
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;

  // Smallest and largest size the user can drag the window to; 0 leaves that axis unlimited.
  void SetSizeLimits(Size min_size, Size max_size);
  // Cuts the window to a rectangle whose corners are rounded by an ellipse of this size, again on
  // every resize; a zero size keeps the window rectangular.
  void SetRoundCorner(Size ellipse);
  // Cuts the window to its rectangle less these insets (the corners still rounded as above), so
  // what lies in the insets is not part of the window at all; zero insets keep the whole window.
  void SetShapeInsets(const Rect& insets);
  // True when the screen composites windows, so the per-pixel alpha of layered windows shows.
  // Without it their transparent pixels show black. Every window gets WM_DWMCOMPOSITIONCHANGED
  // when this changes.
  static bool IsScreenComposited();
  // Lets pointer input fall through to whatever lies below (the shadow window).
  void SetInputPassThrough(bool pass_through);
  void SetAcceptFocus(bool accept);
  void SetSkipTaskbar(bool skip);
  // Takes every press and key of the desktop for this shown window, wherever the pointer is (mouse
  // events outside come with points outside the client area), until ReleaseInput, hiding or
  // destruction; WM_CAPTURECHANGED if the desktop takes it away first. False when it is refused.
  bool GrabInput();
  void ReleaseInput();

  // Asks for a repaint of part of the client area; paints happen on a later turn, merged.
  void Invalidate(const Rect& rect);
  void SetCursor(Cursor cursor);

  // While on, keys go to the desktop's input method first (Chinese input, dead keys); what it makes
  // comes back as OnNativeTextInput, and the keys it used never reach OnNativeKey. The kit turns it
  // on while a text box that can be edited has the focus.
  void SetTextInputActive(bool active);
  bool IsTextInputActive() const;
  // The caret of the text box (client coordinates): the input method puts its candidate window there.
  void SetTextInputCursor(const Rect& caret);
  // The input method, for code under src/platform that must drive it directly (tests).
  GtkIMContext* im_context() const;

  // The work area (screen less panels) of the monitor the window is on, or nearest to `rect`.
  Rect GetWorkArea() const;
  static Rect GetWorkAreaNear(const Rect& rect);

  // Native child widgets over the client area, above the kit's painting. The window holds its own
  // reference to each while added. A zero rectangle hides the child and sizes it to nothing.
  void AddChildWidget(GtkWidget* child);
  void MoveChildWidget(GtkWidget* child, const Rect& rect);
  void RemoveChildWidget(GtkWidget* child);

  // The GtkWindow, for code under src/platform that must talk to it (dialogs, the engine).
  GtkWidget* gtk_window() const { return window_; }
  // The widget the kit paints on; nullptr once the window is gone.
  GtkWidget* canvas() const { return canvas_; }

  // Presents the window to assistive technologies as a notification carrying `text`, which screen
  // readers speak when it shows.
  void SetAccessibleNotification(std::string_view text);

 private:
  // The GTK signal handlers of the window and its canvas.
  struct Signals;
  friend struct Signals;
  void HandleDestroyed();

  // Embedding (native_window_embedding.cpp).
  // The top-level window a new window with this owner is drawn inside, nullptr when it is a window
  // of its own.
  static NativeWindow* EmbeddingHost(NativeWindow* owner, const CreateParams& params);
  // Makes the native window a part of another window's area rather than a window of the desktop.
  void CreateEmbeddedWindow();
  // Sets up the window inside `host`'s area (IsEmbedded).
  void EmbedIn(NativeWindow& host);
  static void OnEmbeddedRealize(GtkWidget* window, void* data);
  // The top-level window this one is drawn in: itself unless embedded; nullptr once that is gone.
  NativeWindow* TopLevel();
  // Gives an embedded window the keyboard: its top-level comes forward, the focus goes to the kit.
  void FocusEmbedded();
  void SetEmbeddedPos(const Rect& rect, PosFlags flags);
  bool IsEmbeddedActive() const;
  Rect GetEmbeddedRect() const;

  // Placement, size and shape (native_window_geometry.cpp).
  // What SetPos shows, hides or activates once the window is in its place.
  void ApplyShowFlags(PosFlags flags);
  // Takes a new outer rectangle from the window manager (or from our own request): WM_MOVE and
  // WM_SIZE for what changed.
  void UpdateRect(const Rect& rect, bool from_window_manager);
  void SendSizeMessage();
  void ScheduleSizeMessage();
  void ApplyShape();
  bool HasShape() const;
  // Repaints what this window covered of its owner (and the owner's native children), for screens
  // where nothing else redraws what a vanished window leaves behind.
  void RepaintOwnerUnder();
  void ApplyGeometryHints();

  // The mouse over the canvas and its cursor (native_window_pointer.cpp).
  bool HandleButtonPress(const GdkEventButton* event);
  void HandleMotion(const GdkEventMotion* event);
  // Shows the cursor of this name in the desktop's cursor theme over the canvas.
  void ShowCursor(const char* name);

  NativeWindowDelegate& delegate_;
  WindowHandle handle_;
  GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list; nulled when destroyed
  GtkWidget* overlay_ = nullptr;
  GtkWidget* canvas_ = nullptr;  // the kit's drawing area
  GtkWidget* children_ = nullptr;  // GtkFixed holding native children
  WindowHandle owner_;
  std::string class_name_;
  bool layered_ = false;
  bool embedded_ = false;
  WindowHandle host_;       // embedded: the top-level window it is drawn in
  GtkWidget* socket_ = nullptr;  // embedded: its place in the host's native children, gone with it
  Point host_offset_;       // embedded: where it stands in the host
  bool in_destroy_ = false;
  Rect rect_;  // last known outer rectangle, updated as soon as we ask for a change
  Size round_corner_;
  Rect shape_insets_;
  Size min_size_;
  Size max_size_;
  std::uint32_t window_state_ = 0;  // GdkWindowState bits
  base::ScopedSource size_message_source_;
  WParam last_size_type_ = SIZE_RESTORED;
  Size last_size_;
  bool was_active_ = false;
  Cursor cursor_ = Cursor::kArrow;
  const char* shown_cursor_ = nullptr;  // the cursor name set on the canvas now
  std::unique_ptr<InputMethod> input_method_;
  bool grabbed_ = false;
};

}  // namespace native
