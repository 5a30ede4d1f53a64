#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/weak_callback.h"
#include "box.h"
#include "control.h"
#include "events.h"
#include "native/native_window.h"
#include "timer.h"
#include "ui_types.h"

typedef struct _cairo cairo_t;

namespace skin {
class ClassTable;
}

namespace ui {

class Image;
class Timer;

// A top-level window of the kit: a native window without the window manager's caption, whose client
// area is painted by a tree of windowless controls. The object belongs to its native window: hand it
// to `ui::CreateWindow` (window_ref.h), which answers with a reference that empties when the window
// goes; once the native window is destroyed the kit deletes the object on a later turn, and the kit's
// shutdown deletes the ones still there.
class Window : public native::NativeWindowDelegate, public virtual base::SupportWeakCallback {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the native window (the caption removed, layered when asked), builds its content and
  // applies the style's visibility and maximised bits. Returns the handle, or an empty one when the
  // content cannot be built: the window then does not exist (and this object is deleted on a later
  // turn, as after any other destruction).
  WindowHandle Create(Window* owner, std::string_view text, native::WindowStyle style,
                      native::WindowStyle ex_style, bool layered = false, const Rect& rect = {});
  WindowHandle Create(WindowHandle owner, std::string_view text, native::WindowStyle style,
                      native::WindowStyle ex_style, bool layered = false, const Rect& rect = {});
  // Builds the content without a native window, for painting into an image (skin tools, tests,
  // benchmarks). `client_size` overrides the size the skin gives when not empty.
  bool CreateOffscreen(Size client_size = {});
  bool IsOffscreen() const { return offscreen_; }

  // Asks the window to close: posts WM_CLOSE with `code` as wparam.
  void Close(int code = 0);
  // Hides, or shows with or without taking the focus.
  void ShowWindow(bool show = true, bool take_focus = true);
  // Centres the window on its owner, else on the work area of the nearest monitor; either way kept
  // inside that work area.
  void CenterWindow();
  // Moves and sizes the outer rectangle (screen coordinates), restacks after `insert_after` (or to
  // the top) and shows or hides, as the SWP_* flags say.
  void SetPos(const Rect& rect, native::PosFlags flags = 0, WindowHandle insert_after = HWND_TOP);
  // Outer rectangle in screen coordinates (shadow frame included).
  Rect GetWindowRect() const;
  // 0, 0, client width, client height.
  Rect GetClientRect() const;
  bool IsWindowVisible() const;
  void SetWindowText(std::string_view text);
  std::string GetWindowText() const;
  void Maximize();
  void Minimize();
  void Restore();
  bool IsMaximized() const;
  bool IsMinimized() const;
  // Fills its monitor with nothing of the desktop's around it, or goes back to where it was.
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;

  WindowHandle GetHWND() const;
  // The native window, for code that hosts native widgets over the client area; nullptr when the
  // window is offscreen or gone.
  native::NativeWindow* GetNativeWindow() const { return native_.get(); }
  Window* GetOwner() const;

  // --- content -----------------------------------------------------------------------------------
  // The root of the control tree: the skin's root control, or the shadow frame around it.
  Box* GetRoot() const { return root_.get(); }
  // The skin's own root control (inside the shadow frame when there is one).
  Control* GetSkinRoot() const { return skin_root_; }
  Control* FindControl(std::string_view name) const;
  Control* FindControl(Point client_point) const;
  // Attaches the root control: the window's content until it is destroyed.
  void AttachRoot(std::unique_ptr<Control> root);

  // --- window attributes -------------------------------------------------------------------------
  // One attribute of the skin's `Window` element (size, caption, sizebox, shadow...).
  void SetAttribute(std::string_view name, std::string_view value);
  void SetInitSize(Size content_size);
  // The content height as a fraction of the work area's (`heightpercent`), within the size limits.
  void SetHeightFraction(double fraction);
  bool IsShadowAttached() const { return shadow_attached_; }
  void SetShadowAttached(bool attached);
  // The shadow frame's thickness at each side while the built-in shadow is attached, else zero.
  Rect GetShadowCorner() const;
  void SetShadowCorner(const Rect& corner);
  void SetShadowImage(std::string_view description);
  const Rect& GetCaptionRect() const { return caption_; }
  void SetCaptionRect(const Rect& caption) { caption_ = caption; }
  const Rect& GetSizeBox() const { return size_box_; }
  void SetSizeBox(const Rect& size_box) { size_box_ = size_box; }
  void SetRoundCorner(Size ellipse);
  // 0 means no limit on that axis; sizes are of the content, without the shadow.
  void SetMinInfo(Size size);
  void SetMaxInfo(Size size);
  Size GetMinInfo() const { return min_info_; }
  Size GetMaxInfo() const { return max_info_; }
  void SetAlphaFixCorner(const Rect& insets) { alpha_fix_corner_ = insets; }
  // The window's own attribute classes (from its layout's `Class` elements).
  skin::ClassTable* GetClassTable() const { return class_table_.get(); }

  // --- focus, hit testing ------------------------------------------------------------------------
  Control* GetFocus() const { return focus_; }
  // The control under the mouse, nullptr when the mouse is outside the window.
  Control* GetHotControl() const { return hot_; }
  void SetFocus(Control* control);
  void KillFocus();
  // Gives the focus to the next (or previous) control that takes it, in tree order, wrapping round.
  void MoveFocus(bool forward);
  // What a client point is to the window manager: a resize border, the drag band or client area.
  native::HitTest HitTest(Point client_point) const;

  // --- painting ----------------------------------------------------------------------------------
  void Invalidate(const Rect& rect);
  // Redoes pending layout now (it otherwise runs before the next paint).
  void FlushLayout();
  // Paints the part `dirty` of the client area into `cr`.
  void Paint(cairo_t* cr, const Rect& dirty);
  // The area invalidated since the last call (offscreen windows keep it for their painter).
  Rect TakeInvalidRect();

  // --- popups ------------------------------------------------------------------------------------
  // Makes `popup` (a window opened for one of this window's controls: a combo's list) this window's
  // one popup: the one open before goes, and this one goes as soon as this window moves, changes
  // size, hides, is asked to close or goes, as the desktop would leave it standing alone.
  // `owner` is the control the popup was opened for: it loses the popup (OnCaptureLost) when it is
  // hidden, disabled or removed.
  void TrackPopup(Window& popup, Control* owner = nullptr);
  void ClosePopup();

  // --- kit internals used by controls ------------------------------------------------------------
  // Marks the time an event is being handled: controls removed meanwhile are destroyed only after
  // it, on a later turn of the loop.
  class DispatchScope {
   public:
    explicit DispatchScope(Window* window) : window_(window) {
      if (window_) ++window_->dispatch_depth_;
    }
    ~DispatchScope() {
      if (window_) --window_->dispatch_depth_;
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    Window* window_;
  };
  // The skin folder (relative to the theme root) that the window's image paths are relative to.
  const std::string& skin_folder() const { return skin_folder_; }
  void set_skin_folder(std::string folder) { skin_folder_ = std::move(folder); }
  // Asks for a layout pass before the next paint.
  void NeedUpdate();
  // A control is going away: forget every reference to it.
  void ForgetControl(Control* control);
  // A control was hidden or disabled: it stays in its option group but holds no hover, press, popup
  // or focus; a control that held the press or the popup is told it lost it.
  void ForgetInputState(Control* control);
  // Destroys `control` after the event being handled (now, when none is).
  void DeleteLater(std::unique_ptr<Control> control);
  bool IsReady() const { return ready_; }
  // Groups of options that exclude each other ("group" attribute).
  std::vector<Control*>& OptionGroup(const std::string& group);
  void RemoveFromOptionGroups(Control* control);

  // --- native::NativeWindowDelegate ---------------------------------------------------------------
  LResult OnWindowMessage(MessageId msg, WParam wparam, LParam lparam) override;
  void OnNativePaint(cairo_t* cr, const Rect& dirty) override;
  native::HitTest OnNativeHitTest(Point client) override;
  void OnNativeMouse(const native::MouseEvent& event) override;
  bool OnNativeKey(const native::KeyEvent& event) override;
  void OnNativeTextInput(const native::TextInputEvent& event) override;
  std::optional<native::SurroundingText> OnNativeSurroundingText() override;
  bool OnNativeDeleteSurrounding(int offset, int count) override;
  std::string OnNativeTooltip(Point client) override;
  void OnNativeClientSize(Size size) override;
  void OnNativeDestroyed() override;
  native::AccessibleNode* OnNativeAccessibleRoot() override { return root_.get(); }

 protected:
  // Builds the content while the window is being created (the native window exists, hidden, or
  // the window is offscreen); false refuses the window.
  virtual bool BuildContent() { return true; }
  // The content is built and placed and the controls know their window (the native window is still
  // hidden): WindowImplBase runs the after-build hook here.
  virtual void OnReady() {}
  // Adjusts the native window's creation (a window that must never be layered clears the flag).
  virtual void PrepareCreate(native::CreateParams& params) { (void)params; }
  // Handles one message. The default destroys the window on WM_CLOSE; WindowImplBase puts its
  // overridables in front.
  virtual LResult HandleWindowMessage(MessageId msg, WParam wparam, LParam lparam);
  // Called once after the native window is gone, just before the kit deletes the object.
  virtual void OnFinalMessage() {}
  // Creates the class table the skin reader fills with the window's classes.
  void ResetClassTable();
  // Destroys the native window now (WM_DESTROY; the object is deleted on a later turn).
  void DestroyWindow();
  // Sizes the window to a root control that is "auto" in either direction (done once after the
  // build; windows whose content changes size call it again).
  void ApplyAutoSize();

 private:
  static const AttributeTable<Window> kAttributes;
  WindowHandle CreateInternal(WindowHandle owner, std::string_view text, native::WindowStyle style,
                              native::WindowStyle ex_style, bool layered, const Rect& rect);
  void FinishBuild();
  // Keeps the shadow frame's thickness and image in step with the shadow settings and the
  // maximised state (a maximised window shows no shadow).
  void UpdateShadowFrame();
  void ResizeClient(Size client);
  void FireWindowClose();
  void FlushGraveyard();
  // The mouse input of OnNativeMouse, one event each.
  // The control a mouse, touch or pen event goes to.
  Control* InputTarget(const native::MouseEvent& event) const;
  void HandleMouseMove(const native::MouseEvent& event);
  void HandleMouseLeave(const native::MouseEvent& event);
  // The left or right button pressed, or the left one pressed twice.
  void HandleButtonPress(const native::MouseEvent& event);
  void HandleButtonRelease(const native::MouseEvent& event);
  void HandleWheel(const native::MouseEvent& event);
  // Raises the hover event on the hot control once the mouse has rested a while.
  void StartHoverTimer();
  void SetHot(Control* control, const native::MouseEvent& event);
  void DispatchMouse(Control* control, EventType type, const native::MouseEvent& event);
  void UpdateCursor(Control* control, Point point);
  void ScheduleLayout();
  void ApplyAlphaFix(cairo_t* cr, const Rect& dirty);
  Size WithShadow(Size content) const;

  std::unique_ptr<native::NativeWindow> native_;
  WindowHandle owner_;
  bool offscreen_ = false;
  Size offscreen_size_;
  std::string offscreen_title_;
  bool destroying_ = false;
  bool ready_ = false;
  std::string skin_folder_;

  std::unique_ptr<Box> root_;
  Control* skin_root_ = nullptr;
  std::unique_ptr<skin::ClassTable> class_table_;

  bool shadow_attached_ = true;
  Rect shadow_corner_{14, 14, 14, 14};
  std::string shadow_image_;
  Rect caption_;
  Rect size_box_;
  Size round_corner_;
  Size min_info_;
  Size max_info_;
  Size native_min_;  // the limits handed to the window manager, shadow included when it was attached
  Size native_max_;
  Rect alpha_fix_corner_;
  Size init_size_;

  Control* focus_ = nullptr;
  Control* hot_ = nullptr;
  Control* pushed_ = nullptr;
  Point last_mouse_;
  bool layout_pending_ = false;
  base::ScopedSource layout_source_;
  base::ScopedSource graveyard_source_;
  std::unique_ptr<Timer> hover_timer_;
  Rect invalid_;
  int dispatch_depth_ = 0;
  std::vector<std::unique_ptr<Control>> graveyard_;
  std::vector<std::pair<std::string, std::vector<Control*>>> option_groups_;
  Window* popup_ = nullptr;
  std::weak_ptr<const void> popup_alive_;
  Control* popup_owner_ = nullptr;
};

}  // namespace ui
