/*
 * Ties a tree of controls to one native window, or to an offscreen surface made by
 * CreateOffscreen, and routes native input, paint and size notifications into those controls.
 * Creation builds the content; FinishBuild then puts a frame root around the skin's root, applies
 * auto size and the shadow frame, and lays out once before marking the window ready. Layout is
 * deferred: NeedUpdate sets layout_pending_ and schedules an idle FlushLayout, and paints and
 * mouse events flush first. The hot, pushed and focused controls are plain pointers that
 * ForgetInputState clears when a control leaves. Controls deleted during dispatch wait in a
 * graveyard until an idle pass.
 */
#include "window.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>

#include "global_manager.h"
#include "image.h"
#include "skin/class_table.h"
#include "skin/value_syntax.h"
#include "text_input_client.h"

namespace ui {
namespace {

constexpr std::string_view kDefaultShadowImage = "file='../public/bk/bk_shadow.png' corner='30,30,30,30'";
constexpr std::chrono::milliseconds kHoverDelay{400};

// True when control is container itself or has it among its ancestors; a null control is inside
// nothing.
bool IsInside(const Control* control, const Control* container) {
  for (const Control* c = control; c; c = c->GetParent()) {
    if (c == container) return true;
  }
  return false;
}

// A disabled control takes no input, and neither does anything inside a disabled container.
bool TakesInput(const Control* control) {
  for (const Control* c = control; c; c = c->GetParent()) {
    if (!c->IsEnabled()) return false;
  }
  return true;
}

// Runs a window's pending work at the priority just above the toolkit's redraw, so a layout asked
// for in an event handler is done before the frame that shows it.
base::ScopedSource IdleWork(base::Task work) {
  return base::ScopedSource::Idle(std::move(work), {.priority = G_PRIORITY_HIGH_IDLE + 10});
}

}  // namespace

// Each window is registered with GlobalManager for its lifetime; the destructor removes it first.
Window::Window() : shadow_image_(kDefaultShadowImage) { GlobalManager::AddWindow(this); }

Window::~Window() {
  GlobalManager::RemoveWindow(this);
  // Set before anything is torn down, so NeedUpdate, ForgetControl, ForgetInputState and
  // DeleteLater do nothing while controls go. The idle sources and hover timer go before the
  // controls they would touch, and the raw input pointers are cleared before the tree they point
  // into.
  destroying_ = true;
  layout_source_.Reset();
  graveyard_source_.Reset();
  hover_timer_.reset();
  hot_ = pushed_ = focus_ = nullptr;
  graveyard_.clear();
  root_.reset();
  native_.reset();
}

// --- creation ------------------------------------------------------------------------------------

WindowHandle Window::Create(Window* owner, std::string_view text, native::WindowStyle style,
                            native::WindowStyle ex_style, bool layered, const Rect& rect) {
  return CreateInternal(owner ? owner->GetHWND() : WindowHandle{}, text, style, ex_style, layered, rect);
}

WindowHandle Window::Create(WindowHandle owner, std::string_view text, native::WindowStyle style,
                            native::WindowStyle ex_style, bool layered, const Rect& rect) {
  return CreateInternal(owner, text, style, ex_style, layered, rect);
}

WindowHandle Window::CreateInternal(WindowHandle owner, std::string_view text, native::WindowStyle style,
                                    native::WindowStyle ex_style, bool layered, const Rect& rect) {
  // A second call returns the existing handle, which is empty for an offscreen window, instead of
  // creating another window.
  if (native_ || offscreen_) return GetHWND();
  owner_ = owner;
  native::CreateParams params;
  params.owner = owner;
  params.title = text;
  // The window never gets a native caption; HitTest answers with its own caption band instead.
  params.style = style & ~native::WS_CAPTION;
  params.ex_style = ex_style;
  params.layered = layered;
  params.rect = rect;
  PrepareCreate(params);
  native_ = std::make_unique<native::NativeWindow>(*this, params);
  WindowHandle handle = native_->handle();
  // BuildContent, FinishBuild and the show calls run code that may destroy the native window or
  // delete this object. native_alive checks both, through the weak flag, before native_ is used
  // again, and any failure returns an empty handle.
  auto alive = GetWeakFlag();
  auto native_alive = [&] { return !alive.expired() && native_ && native_->IsAlive(); };
  if (!BuildContent()) {
    // The window is refused: gone at once, and this object deleted on a later turn.
    if (native_alive()) DestroyWindow();
    return {};
  }
  if (!native_alive()) return {};
  FinishBuild();
  if (!native_alive()) return {};
  if (style & native::WS_MAXIMIZE) {
    Maximize();
  } else if (style & native::WS_MINIMIZE) {
    Minimize();
  }
  if (style & native::WS_VISIBLE) native_->Show(!(params.ex_style & native::WS_EX_NOACTIVATE));
  return handle;
}

// An offscreen window keeps its size, title and invalid area in fields. ScheduleLayout does
// nothing without native_, so layout is flushed here at once.
bool Window::CreateOffscreen(Size client_size) {
  if (native_ || offscreen_) return false;
  offscreen_ = true;
  if (!BuildContent()) return false;
  FinishBuild();
  // A zero size keeps whatever size the skin or ApplyAutoSize gave.
  if (client_size.cx != 0 || client_size.cy != 0) ResizeClient(client_size);
  FlushLayout();
  return true;
}

// The root must exist before sizing and the shadow frame are applied, and layout runs before
// ready_ and OnReady, so OnReady sees placed controls.
void Window::FinishBuild() {
  if (!root_) AttachRoot(nullptr);
  ApplyAutoSize();
  UpdateShadowFrame();
  layout_pending_ = true;
  FlushLayout();
  ready_ = true;
  root_->MarkWindowReady();
  OnReady();
}

// root_ is a Box the window owns; the skin's root becomes its only child and is kept in skin_root_
// for auto size. A null root leaves the frame empty.
void Window::AttachRoot(std::unique_ptr<Control> root) {
  // The frame around the skin's root carries the built-in shadow; without one it has no thickness.
  if (!root_) {
    root_ = std::make_unique<Box>();
    root_->SetWindow(this, nullptr);
  }
  root_->RemoveAll();
  skin_root_ = root.get();
  if (root) root_->Add(std::move(root));
  UpdateShadowFrame();
  NeedUpdate();
}

// A kLengthAuto side takes the root's estimate, and the other keeps the client size less the
// shadow. With a 30-pixel shadow, a 400x300 client and an estimate 200 wide for auto width, the
// content is 200x240 and the window 260x300. A negative estimate keeps the current side.
void Window::ApplyAutoSize() {
  if (!skin_root_) return;
  bool auto_width = skin_root_->GetFixedWidth() == kLengthAuto;
  bool auto_height = skin_root_->GetFixedHeight() == kLengthAuto;
  if (!auto_width && !auto_height) return;
  Size estimate = skin_root_->EstimateSize(Size{99999, 99999});
  Rect shadow = GetShadowCorner();
  Size content = GetClientRect().GetSize();
  content.cx -= shadow.left + shadow.right;
  content.cy -= shadow.top + shadow.bottom;
  if (auto_width && estimate.cx >= 0) content.cx = estimate.cx;
  if (auto_height && estimate.cy >= 0) content.cy = estimate.cy;
  Size size = WithShadow(content);
  // The owner places an auto-sized window afterwards; until then it stands at the origin.
  if (native_) {
    SetPos(Rect{0, 0, size.cx, size.cy}, native::SWP_NOZORDER | native::SWP_NOACTIVATE);
  } else {
    ResizeClient(size);
  }
}

void Window::DestroyWindow() {
  if (native_) native_->Destroy();
}

void Window::ResetClassTable() { class_table_ = std::make_unique<skin::ClassTable>(); }

// --- placement -----------------------------------------------------------------------------------

void Window::Close(int code) {
  if (native_ && native_->IsAlive()) native::PostMessage(GetHWND(), native::WM_CLOSE, static_cast<WParam>(code), 0);
}

void Window::ShowWindow(bool show, bool take_focus) {
  if (!native_) return;
  show ? native_->Show(take_focus) : native_->Hide();
}

// Centres over a visible, non-minimised owner, else over the work area. With a 1000-wide work area
// and a 1200-wide window, x is max(0, min(-100, -200)) = 0.
void Window::CenterWindow() {
  if (!native_) return;
  Rect rect = GetWindowRect();
  Rect area;
  native::NativeWindow* owner = native::NativeWindow::FromHandle(owner_);
  Rect work = owner ? owner->GetWorkArea() : native_->GetWorkArea();
  if (owner && owner->IsVisible() && !owner->IsMinimized()) {
    area = owner->GetWindowRect();
  } else {
    area = work;
  }
  int x = area.left + (area.Width() - rect.Width()) / 2;
  int y = area.top + (area.Height() - rect.Height()) / 2;
  if (!work.IsEmpty()) {
    // Inside the work area, its top-left corner first when the window is larger.
    x = std::max(work.left, std::min(x, work.right - rect.Width()));
    y = std::max(work.top, std::min(y, work.bottom - rect.Height()));
  }
  SetPos(Rect::FromXYWH(x, y, rect.Width(), rect.Height()),
         native::SWP_NOSIZE | native::SWP_NOZORDER | native::SWP_NOACTIVATE);
}

void Window::SetPos(const Rect& rect, native::PosFlags flags, WindowHandle insert_after) {
  if (native_) {
    native_->SetPos(rect, flags, insert_after);
  } else if (offscreen_ && !(flags & native::SWP_NOSIZE)) {
    ResizeClient(rect.GetSize());
  }
}

Rect Window::GetWindowRect() const {
  if (native_) return native_->GetWindowRect();
  return Rect{0, 0, offscreen_size_.cx, offscreen_size_.cy};
}

Rect Window::GetClientRect() const {
  Size size = native_ ? native_->GetClientSize() : offscreen_size_;
  return Rect{0, 0, size.cx, size.cy};
}

bool Window::IsWindowVisible() const { return native_ && native_->IsVisible(); }

void Window::SetWindowText(std::string_view text) {
  if (native_) {
    native_->SetTitle(text);
  } else {
    offscreen_title_ = text;
  }
}

std::string Window::GetWindowText() const { return native_ ? native_->GetTitle() : offscreen_title_; }

void Window::Maximize() {
  if (native_) native_->Maximize();
}

void Window::Minimize() {
  if (native_) native_->Minimize();
}

void Window::Restore() {
  if (native_) native_->Restore();
}

bool Window::IsMaximized() const { return native_ && native_->IsMaximized(); }

bool Window::IsMinimized() const { return native_ && native_->IsMinimized(); }

void Window::SetFullscreen(bool fullscreen) {
  if (native_) native_->SetFullscreen(fullscreen);
}

bool Window::IsFullscreen() const { return native_ && native_->IsFullscreen(); }

// A native window already destroyed yields an empty handle while native_ still exists.
WindowHandle Window::GetHWND() const { return native_ && native_->IsAlive() ? native_->handle() : WindowHandle{}; }

Window* Window::GetOwner() const {
  native::NativeWindow* owner = native::NativeWindow::FromHandle(owner_);
  // The owner is a Window only when its native window's delegate is one.
  return owner ? dynamic_cast<Window*>(&owner->delegate()) : nullptr;
}

// Natively, the native window rect gets the size and keeps its top-left corner. Offscreen, a
// changed size asks for layout and a full repaint.
void Window::ResizeClient(Size client) {
  if (native_) {
    Rect rect = native_->GetWindowRect();
    native_->SetPos(Rect::FromXYWH(rect.left, rect.top, client.cx, client.cy),
                    native::SWP_NOMOVE | native::SWP_NOZORDER | native::SWP_NOACTIVATE, HWND_TOP);
  } else if (client != offscreen_size_) {
    offscreen_size_ = client;
    NeedUpdate();
    Invalidate(GetClientRect());
  }
}

// --- content -------------------------------------------------------------------------------------

Control* Window::FindControl(std::string_view name) const {
  // An empty name never matches, even if a control has one.
  if (name.empty() || !root_) return nullptr;
  return root_->FindSubControl(name);
}

Control* Window::FindControl(Point client_point) const { return root_ ? root_->FindControlAt(client_point) : nullptr; }

// --- window attributes ---------------------------------------------------------------------------

Size Window::WithShadow(Size content) const {
  Rect shadow = GetShadowCorner();
  return Size{content.cx + shadow.left + shadow.right, content.cy + shadow.top + shadow.bottom};
}

// Skin attributes applied by name. Sizes here are content sizes; WithShadow adds the shadow before
// they reach the native window.
const AttributeTable<Window> Window::kAttributes{
    skin::attributes::kWindow,
    {
        {"size", [](Window& w, std::string_view v) { w.SetInitSize(skin::ParseSize(v)); }},
        {"heightpercent", [](Window& w, std::string_view v) { w.SetHeightFraction(skin::ParseFraction(v)); }},
        {"sizebox", [](Window& w, std::string_view v) { w.SetSizeBox(skin::ParseRect(v)); }},
        {"caption", [](Window& w, std::string_view v) { w.SetCaptionRect(skin::ParseRect(v)); }},
        {"textid", [](Window& w, std::string_view v) { w.SetWindowText(GlobalManager::GetLanguageText(v)); }},
        {"roundcorner", [](Window& w, std::string_view v) { w.SetRoundCorner(skin::ParseSize(v)); }},
        {"mininfo", [](Window& w, std::string_view v) { w.SetMinInfo(skin::ParseSize(v)); }},
        {"maxinfo", [](Window& w, std::string_view v) { w.SetMaxInfo(skin::ParseSize(v)); }},
        {"shadowattached", [](Window& w, std::string_view v) { w.SetShadowAttached(skin::ParseBool(v)); }},
        {"shadowimage", [](Window& w, std::string_view v) { w.SetShadowImage(v); }},
        {"shadowcorner", [](Window& w, std::string_view v) { w.SetShadowCorner(skin::ParseRect(v)); }},
        {"alphafixcorner", [](Window& w, std::string_view v) { w.SetAlphaFixCorner(skin::ParseRect(v)); }},
        {"custom_shadow", [](Window& w, std::string_view v) { w.SetAlphaFixCorner(skin::ParseRect(v)); }},
    }};

void Window::SetAttribute(std::string_view name, std::string_view value) { kAttributes.Apply(*this, name, value); }

void Window::SetHeightFraction(double fraction) {
  Rect work = native_ ? native_->GetWorkArea() : native::NativeWindow::GetWorkAreaNear(GetWindowRect());
  int height = static_cast<int>(fraction * work.Height());
  if (min_info_.cy > 0) height = std::max(height, min_info_.cy);
  if (max_info_.cy > 0) height = std::min(height, max_info_.cy);
  Size content = init_size_;
  if (content.cx == 0) {
    Rect shadow = GetShadowCorner();
    content.cx = std::max(0, GetClientRect().Width() - shadow.left - shadow.right);
  }
  content.cy = height;
  SetInitSize(content);
}

void Window::SetInitSize(Size content_size) {
  init_size_ = content_size;
  ResizeClient(WithShadow(content_size));
}

void Window::SetShadowAttached(bool attached) {
  shadow_attached_ = attached;
  UpdateShadowFrame();
}

// A shadow that is not attached takes no room: its corner counts as zero everywhere.
Rect Window::GetShadowCorner() const { return shadow_attached_ ? shadow_corner_ : Rect{}; }

void Window::SetShadowCorner(const Rect& corner) {
  shadow_corner_ = corner;
  UpdateShadowFrame();
}

void Window::SetShadowImage(std::string_view description) {
  shadow_image_ = description;
  UpdateShadowFrame();
}

void Window::UpdateShadowFrame() {
  if (!root_) return;
  bool shown = shadow_attached_ && !IsMaximized();
  // A soft shadow needs per-pixel alpha on screen: a layered window on a compositing screen. Anywhere
  // else its pixels would show black, so the frame is cut out of the window's shape instead; the
  // window keeps its size and place, which owners and companions are laid out by.
  bool translucent = !native_ || (native_->IsLayered() && native::NativeWindow::IsScreenComposited());
  // The padding keeps the skin's content off the shadow band, whether the shadow is drawn or cut
  // out.
  root_->SetPadding(shown ? shadow_corner_ : Rect{});
  root_->SetBkImage(shown && translucent ? std::string_view(shadow_image_) : std::string_view());
  if (native_) native_->SetShapeInsets(shown && !translucent ? shadow_corner_ : Rect{});
}

void Window::SetRoundCorner(Size ellipse) {
  round_corner_ = ellipse;
  if (native_) native_->SetRoundCorner(ellipse);
}

// A zero side means no limit and stays zero rather than becoming the shadow alone. With a 30-pixel
// shadow all round, a minimum of 300x0 becomes 360x0 natively.
void Window::SetMinInfo(Size size) {
  min_info_ = size;
  Size with_shadow = WithShadow(size);
  native_min_ = Size{size.cx ? with_shadow.cx : 0, size.cy ? with_shadow.cy : 0};
  if (native_) native_->SetSizeLimits(native_min_, native_max_);
}

void Window::SetMaxInfo(Size size) {
  max_info_ = size;
  Size with_shadow = WithShadow(size);
  native_max_ = Size{size.cx ? with_shadow.cx : 0, size.cy ? with_shadow.cy : 0};
  if (native_) native_->SetSizeLimits(native_min_, native_max_);
}

// --- popups --------------------------------------------------------------------------------------

void Window::TrackPopup(Window& popup, Control* owner) {
  // Tracking the same live popup again does nothing; any other popup first closes the current one.
  // The weak flag tells whether the popup object has gone.
  if (&popup == popup_ && !popup_alive_.expired()) return;
  ClosePopup();
  popup_ = &popup;
  popup_alive_ = popup.GetWeakFlag();
  popup_owner_ = owner;
}

void Window::ClosePopup() {
  popup_owner_ = nullptr;
  Window* popup = std::exchange(popup_, nullptr);
  // The flag is cleared with the pointer, and only a popup still alive is destroyed.
  if (popup && !std::exchange(popup_alive_, {}).expired()) popup->DestroyWindow();
}

// --- focus, hit testing --------------------------------------------------------------------------

void Window::SetFocus(Control* control) {
  if (control == focus_) return;
  DispatchScope scope(this);
  Control* old = focus_;
  focus_ = control;
  if (old) {
    EventArgs args;
    args.type = EventType::kKillFocus;
    args.sender = old;
    old->HandleEvent(args);
  }
  // A kill-focus handler may move the focus elsewhere; the control asked for then gets no
  // set-focus event.
  if (control && focus_ == control) {
    EventArgs args;
    args.type = EventType::kSetFocus;
    args.sender = control;
    control->HandleEvent(args);
  }
  // Told once the handlers are done, so a reader hears where the focus ended up.
  if (old && old != focus_) old->NotifyAccessibleChanged();
  if (focus_ == control && control) control->NotifyAccessibleChanged();
}

void Window::KillFocus() { SetFocus(nullptr); }

// Points are in client coordinates. A point within size_box_ of an edge of the content resizes,
// with corners taking precedence: with a box of 4, a point 2 pixels in from top and left gives
// kTopLeft. A maximized window has no shadow or resize edges.
native::HitTest Window::HitTest(Point point) const {
  Rect content = GetClientRect().Deflate(IsMaximized() ? Rect{} : GetShadowCorner());
  if (!IsMaximized()) {
    // The shadow is not a border: outside the content everything is client area.
    if (!content.Contains(point)) return native::HitTest::kClient;
    int from_left = point.x - content.left;
    int from_right = content.right - 1 - point.x;
    int from_top = point.y - content.top;
    int from_bottom = content.bottom - 1 - point.y;
    const Rect& box = size_box_;
    if (from_top < box.top) {
      if (from_left < box.left) return native::HitTest::kTopLeft;
      if (from_right < box.right) return native::HitTest::kTopRight;
      return native::HitTest::kTop;
    }
    if (from_bottom < box.bottom) {
      if (from_left < box.left) return native::HitTest::kBottomLeft;
      if (from_right < box.right) return native::HitTest::kBottomRight;
      return native::HitTest::kBottom;
    }
    if (from_left < box.left) return native::HitTest::kLeft;
    if (from_right < box.right) return native::HitTest::kRight;
  }
  // The drag band: `bottom` is a distance from the top, the others insets.
  Rect band{content.left + caption_.left, content.top + caption_.top, content.right - caption_.right,
            content.top + caption_.bottom};
  if (band.Contains(point)) {
    Control* control = FindControl(point);
    // A control that keeps caption presses stays clickable inside the band.
    if (control && !control->KeepsCaptionPress()) return native::HitTest::kCaption;
  }
  return native::HitTest::kClient;
}

// --- painting ------------------------------------------------------------------------------------

void Window::Invalidate(const Rect& rect) {
  // Only the part inside the client area counts. Offscreen it grows invalid_, which
  // TakeInvalidRect hands out and clears.
  Rect area = rect.Intersect(GetClientRect());
  if (area.IsEmpty()) return;
  if (native_) {
    native_->Invalidate(area);
  } else {
    invalid_ = invalid_.Union(area);
  }
}

Rect Window::TakeInvalidRect() { return std::exchange(invalid_, Rect{}); }

void Window::NeedUpdate() {
  // No layout is scheduled during destruction.
  if (destroying_) return;
  layout_pending_ = true;
  ScheduleLayout();
}

void Window::ScheduleLayout() {
  // At most one layout source is pending; offscreen windows lay out only when FlushLayout is
  // called.
  if (!native_ || layout_source_.IsActive()) return;
  layout_source_ = IdleWork([this] {
    FlushLayout();
  });
}

namespace {

// A window of this many controls keeps its pixels between frames: a frame where little changed is
// then a copy of one client-sized surface and a redraw of what did change. Smaller windows draw
// directly; they are cheap to draw and their memory is better saved.
constexpr int kControlsWorthKeepingPixels = 16;

// Counts wanted down over a depth-first walk and stops as soon as it reaches zero, so a large tree
// is not walked further. The root counts too: a root with 15 descendants reaches 16.
bool HoldsAtLeast(const Control& control, int& wanted) {
  if (--wanted <= 0) return true;
  for (int i = 0; i < control.GetChildCount(); ++i) {
    if (HoldsAtLeast(*control.GetChildAt(i), wanted)) return true;
  }
  return false;
}

}  // namespace

void Window::FlushLayout() {
  if (!layout_pending_ || !root_) return;
  // Cleared before positioning, so an update asked for during SetPos sets it again and is not
  // lost.
  layout_pending_ = false;
  root_->SetPos(GetClientRect());
  int wanted = kControlsWorthKeepingPixels;
  root_->SetKeepsPixelsForWindow(HoldsAtLeast(*root_, wanted));
}

void Window::Paint(cairo_t* cr, const Rect& dirty) {
  FlushLayout();
  if (root_) root_->Paint(cr, dirty);
}

void Window::ApplyAlphaFix(cairo_t* cr, const Rect& dirty) {
  // Only a layered window without an attached shadow and with a nonzero fix corner is fixed. The
  // area is the client rect less those insets, within the dirty rect.
  if (!native_ || !native_->IsLayered() || shadow_attached_ || alpha_fix_corner_.IsZero()) return;
  Rect area = GetClientRect().Deflate(alpha_fix_corner_).Intersect(dirty);
  if (area.IsEmpty()) return;
  // Opaque black behind what was painted: every pixel inside ends fully opaque, keeping its colour.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// --- event dispatch ------------------------------------------------------------------------------

void Window::ForgetControl(Control* control) {
  // Called as a control leaves. It drops input state pointing into the control's subtree and
  // removes the control and its descendants from option groups.
  if (destroying_ || !control) return;
  ForgetInputState(control);
  RemoveFromOptionGroups(control);
}

void Window::ForgetInputState(Control* control) {
  if (destroying_ || !control) return;
  if (IsInside(hot_, control)) hot_ = nullptr;
  // Pointers are cleared before OnCaptureLost runs, and a control that held both the press and a
  // popup is told once.
  Control* lost_press = IsInside(pushed_, control) ? std::exchange(pushed_, nullptr) : nullptr;
  if (IsInside(focus_, control)) focus_ = nullptr;
  // The owner of a popup that has gone holds nothing any more.
  if (popup_owner_ && popup_alive_.expired()) popup_owner_ = nullptr;
  Control* lost_popup = IsInside(popup_owner_, control) ? std::exchange(popup_owner_, nullptr) : nullptr;
  if (lost_press) lost_press->OnCaptureLost();
  if (lost_popup && lost_popup != lost_press) lost_popup->OnCaptureLost();
}

void Window::DeleteLater(std::unique_ptr<Control> control) {
  if (!control) return;
  // Outside dispatch, or during destruction, the control is not kept: it is deleted when the
  // unique_ptr leaves scope on return.
  if (dispatch_depth_ == 0 || destroying_) return;  // destroyed here, now
  graveyard_.push_back(std::move(control));
  if (!graveyard_source_.IsActive()) {
    graveyard_source_ = IdleWork([this] {
      FlushGraveyard();
    });
  }
}

void Window::FlushGraveyard() {
  // Moved out first, so a control that calls DeleteLater while being deleted adds to a fresh
  // graveyard.
  std::vector<std::unique_ptr<Control>> dead = std::move(graveyard_);
  dead.clear();
}

// A linear search by name; an unknown name creates an empty group.
std::vector<Control*>& Window::OptionGroup(const std::string& group) {
  for (auto& [name, members] : option_groups_) {
    if (name == group) return members;
  }
  return option_groups_.emplace_back(group, std::vector<Control*>{}).second;
}

void Window::RemoveFromOptionGroups(Control* control) {
  for (auto& [name, members] : option_groups_) {
    std::erase_if(members, [control](Control* member) { return IsInside(member, control); });
  }
}

void Window::DispatchMouse(Control* control, EventType type, const native::MouseEvent& event) {
  if (!control) return;
  EventArgs args;
  args.type = type;
  args.sender = control;
  args.mouse = event.point;
  args.button = event.button;
  args.modifiers = event.modifiers;
  args.wheel_delta = event.wheel_delta;
  args.timestamp = event.time;
  control->HandleEvent(args);
}

// Enter is sent only if no leave handler changed hot_ meanwhile, and any pending hover is stopped.
void Window::SetHot(Control* control, const native::MouseEvent& event) {
  if (control == hot_) return;
  Control* old = hot_;
  hot_ = control;
  if (old) DispatchMouse(old, EventType::kMouseLeave, event);
  if (control && hot_ == control) DispatchMouse(control, EventType::kMouseEnter, event);
  if (hover_timer_) hover_timer_->Stop();
}

void Window::UpdateCursor(Control* control, Point point) {
  if (control) {
    // Handlers of "setcursor" may change the control's cursor before it is shown.
    EventArgs args;
    args.type = EventType::kSetCursor;
    args.sender = control;
    args.mouse = point;
    auto alive = control->GetWeakFlag();
    control->HandleEvent(args);
    // If the handler deleted the control or the hot control changed, the cursor comes from the
    // current hot control.
    if (alive.expired() || control != hot_) control = hot_;
  }
  if (native_) native_->SetCursor(control ? control->GetCursorType() : native::Cursor::kArrow);
}

Control* Window::InputTarget(const native::MouseEvent& event) const {
  Control* target = FindControl(event.point);
  // A control that refuses touch and pen input gets none of it, and nothing below it does either.
  if (target && event.from_touch_or_pen && !target->ReceivesTouchAndPen()) return nullptr;
  return target;
}

void Window::OnNativeMouse(const native::MouseEvent& event) {
  DispatchScope scope(this);
  // Flushed so hit testing sees current positions.
  FlushLayout();
  // Kept for the hover event, which has no native event of its own.
  last_mouse_ = event.point;
  using Type = native::MouseEvent::Type;
  switch (event.type) {
    case Type::kMove: HandleMouseMove(event); break;
    case Type::kLeave: HandleMouseLeave(event); break;
    case Type::kButtonDown:
    case Type::kDoubleClick: HandleButtonPress(event); break;
    case Type::kButtonUp: HandleButtonRelease(event); break;
    case Type::kWheel: HandleWheel(event); break;
  }
}

void Window::HandleMouseMove(const native::MouseEvent& event) {
  if (pushed_) {
    // While the button is held the pressed control has the mouse: it shows pushed only while the
    // mouse is over it.
    Control* captured = pushed_;
    if (captured->IsEnabled() && captured->IsMouseEnabled()) {
      captured->SetState(captured->GetPos().Contains(event.point) ? ControlState::kPushed : ControlState::kNormal);
    }
    DispatchMouse(captured, EventType::kMouseMove, event);
    return;
  }
  Control* target = InputTarget(event);
  SetHot(target, event);
  if (target && hot_ == target) DispatchMouse(target, EventType::kMouseMove, event);
  UpdateCursor(hot_, event.point);
  // The hover goes to whichever control is hot when kHoverDelay runs out, at the last mouse point.
  if (hot_) StartHoverTimer();
}

void Window::StartHoverTimer() {
  if (!hover_timer_) hover_timer_ = std::make_unique<Timer>();
  hover_timer_->StartOnce(kHoverDelay, [this] {
    if (!hot_) return;
    DispatchScope hover_scope(this);
    native::MouseEvent hover;
    hover.point = last_mouse_;
    DispatchMouse(hot_, EventType::kMouseHover, hover);
  });
}

void Window::HandleMouseLeave(const native::MouseEvent& event) {
  // While a button is held, the pressed control keeps the mouse even after it leaves the window.
  if (!pushed_) SetHot(nullptr, event);
}

void Window::HandleButtonPress(const native::MouseEvent& event) {
  Control* target = InputTarget(event);
  // A disabled target, or one inside a disabled container, gets no press at all.
  if (!target || !TakesInput(target)) return;
  bool double_click = event.type == native::MouseEvent::Type::kDoubleClick;
  // Only the left button (1) focuses and captures. The right button (3) sends its down event, and
  // a menu event for controls that use a context menu; right double clicks are dropped.
  if (event.button == 1) {
    if (target->IsKeyboardEnabled() && !target->IsNoFocus()) SetFocus(target);
    pushed_ = target;
    DispatchMouse(target, double_click ? EventType::kDoubleClick : EventType::kButtonDown, event);
  } else if (event.button == 3 && !double_click) {
    DispatchMouse(target, EventType::kRButtonDown, event);
    if (target->IsContextMenuUsed()) DispatchMouse(target, EventType::kMenu, event);
  }
}

void Window::HandleButtonRelease(const native::MouseEvent& event) {
  if (event.button != 1 || !pushed_) return;
  // Capture ends before the button-up handler runs. The hot control is then found again, because
  // the mouse may have left the pressed control.
  Control* released = std::exchange(pushed_, nullptr);
  DispatchMouse(released, EventType::kButtonUp, event);
  SetHot(InputTarget(event), event);
  UpdateCursor(hot_, event.point);
}

void Window::HandleWheel(const native::MouseEvent& event) {
  // The hot control gets the wheel, else whatever lies under the mouse.
  Control* target = hot_ ? hot_ : InputTarget(event);
  if (!target) return;
  auto alive = target->GetWeakFlag();
  if (TakesInput(target)) DispatchMouse(target, EventType::kScrollWheel, event);
  // The turn then scrolls the nearest container around the mouse that can still scroll, passing
  // over disabled ones.
  for (Control* c = alive.expired() ? nullptr : target; c; c = c->GetParent()) {
    if (TakesInput(c) && c->ScrollByWheel(event.wheel_delta)) break;
  }
}

bool Window::OnNativeKey(const native::KeyEvent& event) {
  DispatchScope scope(this);
  bool down = event.type == native::KeyEvent::Type::kDown;
  // Tab without Control moves the focus, Shift going backwards, unless an input method took the
  // key or the focused control handles Tab itself.
  if (down && !event.taken_by_input_method && event.key == Key::kTab && !(event.modifiers & kModControl) &&
      !(focus_ && focus_->HandlesTabKey())) {
    MoveFocus(!(event.modifiers & kModShift));
    return true;
  }
  Control* target = focus_;
  if (!target) return false;
  EventArgs args;
  args.sender = target;
  args.key = event.key;
  args.modifiers = event.modifiers;
  args.from_input_method = event.taken_by_input_method;
  // Alt turns a key-down into a system key.
  args.type = down ? ((event.modifiers & kModAlt) ? EventType::kSysKey : EventType::kKeyDown) : EventType::kKeyUp;
  auto alive = target->GetWeakFlag();
  target->HandleEvent(args);
  // Text carried by a key-down becomes a kChar event with its first UTF-8 character, sent only if
  // the key handler left the control alive.
  if (down && !event.text.empty() && !alive.expired()) {
    EventArgs typed = args;
    typed.type = EventType::kChar;
    typed.character = g_utf8_get_char_validated(event.text.c_str(), static_cast<gssize>(event.text.size()));
    target->HandleEvent(typed);
  }
  return true;
}

void Window::OnNativeTextInput(const native::TextInputEvent& event) {
  DispatchScope scope(this);
  Control* target = focus_;
  // Only a focused control that implements TextInputClient receives input method events.
  auto* client = dynamic_cast<TextInputClient*>(target);
  if (!client) return;
  auto alive = target->GetWeakFlag();
  client->OnTextInput(event);
  if (event.type != native::TextInputEvent::Type::kCommit) return;
  // Each character the input method typed is reported as a typed key's would be.
  EventArgs typed;
  typed.type = EventType::kChar;
  typed.sender = target;
  typed.from_input_method = true;
  // The loop stops as soon as a handler deletes the control.
  for (const char* c = event.text.c_str(); *c && !alive.expired(); c = g_utf8_next_char(c)) {
    typed.character = g_utf8_get_char(c);
    target->HandleEvent(typed);
  }
}

std::optional<native::SurroundingText> Window::OnNativeSurroundingText() {
  auto* client = dynamic_cast<TextInputClient*>(focus_);
  return client ? client->GetSurroundingText() : std::nullopt;
}

bool Window::OnNativeDeleteSurrounding(int offset, int count) {
  DispatchScope scope(this);
  auto* client = dynamic_cast<TextInputClient*>(focus_);
  return client && client->DeleteSurrounding(offset, count);
}

// Tab order is the depth-first order of visible, enabled tab stops; a hidden or disabled container
// removes its whole subtree. Without focus in the list, forward starts at the first and backward
// at the last, and both wrap: with 3 stops and focus on the first, backward gives the third.
void Window::MoveFocus(bool forward) {
  if (!root_) return;
  std::vector<Control*> order;
  auto collect = [&](auto&& self, Control* control) -> void {
    if (!control->IsVisible() || !control->IsEnabled()) return;
    if (control->IsTabStop()) order.push_back(control);
    for (int i = 0; i < control->GetChildCount(); ++i) self(self, control->GetChildAt(i));
  };
  collect(collect, root_.get());
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), focus_);
  size_t index = 0;
  if (at != order.end()) {
    size_t current = static_cast<size_t>(at - order.begin());
    index = forward ? (current + 1) % order.size() : (current + order.size() - 1) % order.size();
  } else if (!forward) {
    index = order.size() - 1;
  }
  SetFocus(order[index]);
}

std::string Window::OnNativeTooltip(Point client) {
  // The innermost control under the point that has text wins; ancestors supply text for children
  // that have none.
  for (Control* control = FindControl(client); control; control = control->GetParent()) {
    std::string text = control->GetToolTipText();
    if (!text.empty()) return text;
  }
  return {};
}

native::HitTest Window::OnNativeHitTest(Point client) { return HitTest(client); }

void Window::OnNativePaint(cairo_t* cr, const Rect& dirty) {
  if (native_ && !native_->IsLayered()) {
    // Without per-pixel alpha whatever the skin leaves transparent shows black, not stale pixels.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, dirty.left, dirty.top, dirty.Width(), dirty.Height());
    cairo_fill(cr);
    cairo_restore(cr);
  }
  Paint(cr, dirty);
  // Runs after the skin has painted, because DEST_OVER fills only behind pixels already there.
  ApplyAlphaFix(cr, dirty);
}

void Window::OnNativeClientSize(Size size) {
  (void)size;
  // The new size itself is read back from the native window when the layout runs.
  UpdateShadowFrame();
  NeedUpdate();
}

LResult Window::OnWindowMessage(MessageId msg, WParam wparam, LParam lparam) {
  DispatchScope scope(this);
  // WM_SHOWWINDOW with wparam 0 is a hide; a hide, move, size, close or destroy first closes any
  // tracked popup.
  bool hidden = msg == native::WM_SHOWWINDOW && wparam == 0;
  if (hidden || msg == native::WM_MOVE || msg == native::WM_SIZE || msg == native::WM_CLOSE ||
      msg == native::WM_DESTROY) {
    ClosePopup();
  }
  if (msg == native::WM_SIZE) UpdateShadowFrame();
  // A hidden window keeps no pixels: they would be stale by the time it shows again, and memory is
  // better spent on the windows in view.
  if (msg == native::WM_SHOWWINDOW && wparam == 0 && root_) root_->DropPaintCaches();
  if (msg == native::WM_DWMCOMPOSITIONCHANGED) {
    UpdateShadowFrame();
    Invalidate(GetClientRect());
  }
  return HandleWindowMessage(msg, wparam, lparam);
}

LResult Window::HandleWindowMessage(MessageId msg, WParam wparam, LParam lparam) {
  (void)wparam;
  (void)lparam;
  // By default a close lets every control hear kWindowClose, then destroys the native window.
  if (msg == native::WM_CLOSE) {
    FireWindowClose();
    DestroyWindow();
  }
  return 0;
}

void Window::FireWindowClose() {
  if (!root_) return;
  // Parent before children, each control gets kWindowClose directly and through its bubbled
  // handlers, without the event bubbling further.
  auto raise = [&](auto&& self, Control* control) -> void {
    EventArgs args;
    args.type = EventType::kWindowClose;
    args.sender = control;
    control->RaiseWithoutBubbling(EventType::kWindowClose, args);
    control->FireBubbledHandlers(args);
    for (int i = 0; i < control->GetChildCount(); ++i) self(self, control->GetChildAt(i));
  };
  raise(raise, root_.get());
}

void Window::OnNativeDestroyed() {
  // ready_ and the input pointers are cleared because they point into controls about to go;
  // OnFinalMessage then runs.
  ready_ = false;
  hot_ = pushed_ = focus_ = nullptr;
  OnFinalMessage();
  // The object belongs to its native window; it goes on a later turn, when no code of the window
  // (the destroy handler running now among it) is on the stack any more.
  auto alive = GetWeakFlag();
  // The weak flag skips the delete if the object has already gone by then; the detached source
  // runs on its own.
  IdleWork([alive, this] {
    if (!alive.expired()) delete this;
  }).Detach();
}

}  // namespace ui
