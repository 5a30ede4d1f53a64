#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attribute_table.h"
#include "base/weak_callback.h"
#include "events.h"
#include "native/accessible.h"
#include "native/cairo_ptr.h"
#include "native/native_window.h"
#include "skin/build_interface.h"
#include "ui_types.h"

namespace ui {

class Box;
class Window;
class Image;
class ControlAnimations;
class PaintCache;
class Timer;

// The base of every windowless control: a rectangle of a window that paints itself (background,
// state colours and images, text, border, in that order, back to front), takes part in its
// container's layout and receives the input the window routes to it.
class Control : public skin::SkinControl, public native::AccessibleNode, public virtual base::SupportWeakCallback {
 public:
  Control();
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The kit's class name ("Control", "Button", "HBox", ...).
  virtual std::string_view GetType() const;

  // --- skin::SkinControl ----------------------------------------------------------------------
  // Attributes the control's class chain does not know are ignored.
  void SetAttribute(std::string_view name, std::string_view value) override;
  bool IsContainer() const override { return false; }
  bool AddChild(std::unique_ptr<skin::SkinControl> child) override;
  const std::string& GetName() const override { return name_; }
  skin::SkinControl* FindDescendant(std::string_view name) override;
  void AttachEventReaction(skin::EventType type, bool bubbled, std::function<void()> reaction) override;

  void SetName(std::string_view name) { name_ = name; }
  // Applies an attribute list (items name="value" separated by one space), `class` items included.
  void ApplyAttributeList(std::string_view list);
  // An identifier the program sets in the skin and reads back.
  const std::string& GetDataID() const { return data_id_; }
  void SetDataID(std::string_view id) { data_id_ = id; }

  // --- tree ----------------------------------------------------------------------------------
  Box* GetParent() const { return parent_; }
  Window* GetWindow() const { return window_; }
  // The controls inside this one, back to front (a later child lies above an earlier one); a leaf
  // has none. Hit testing, the tab order, name look-ups, bubbled events and the window's close event
  // all walk the tree through these two.
  virtual int GetChildCount() const { return 0; }
  virtual Control* GetChildAt(int index) const {
    (void)index;
    return nullptr;
  }
  // Binds the control, and everything inside it, to a window and a parent container.
  virtual void SetWindow(Window* window, Box* parent);
  // The deepest control at `point` (window client coordinates) that takes mouse input, or nullptr:
  // the children first, the topmost first (unless `mousechild` is off), then this control.
  virtual Control* FindControlAt(Point point);
  // The first control named `name`, this one included, depth first.
  Control* FindControlByName(std::string_view name);
  // The first control named `name` inside this one (not this one), depth first.
  Control* FindSubControl(std::string_view name);
  // Whether the mouse reaches the controls inside this one (`mousechild`); off, the mouse takes
  // this control for all of it.
  bool IsMouseChildEnabled() const { return mouse_child_; }
  void SetMouseChildEnabled(bool enabled) { mouse_child_ = enabled; }
  // Called once the control's window has its native window and its layout has been placed; for a
  // control added later, when it is added. Override point for controls hosting native widgets.
  virtual void OnWindowReady() {}
  // True once OnWindowReady has run for this control.
  bool IsWindowReady() const { return window_ready_; }

  // --- layout --------------------------------------------------------------------------------
  // Rectangle in window client coordinates, as the layout placed it.
  const Rect& GetPos() const { return rect_; }
  // Called by the layout. Controls hosting native widgets override it to move them along.
  virtual void SetPos(const Rect& rect);
  // The size the control wants within `available`: fixed lengths as they are, auto lengths from
  // the content, stretch lengths as kLengthStretch. Min and max limits applied.
  virtual Size EstimateSize(Size available);

  int GetFixedWidth() const { return fixed_width_; }
  int GetFixedHeight() const { return fixed_height_; }
  // A length in pixels, kLengthStretch or kLengthAuto; the layout is redone only when the value changes.
  void SetFixedWidth(int width);
  void SetFixedHeight(int height);
  int GetMinWidth() const { return min_width_; }
  int GetMinHeight() const { return min_height_; }
  int GetMaxWidth() const { return max_width_; }
  int GetMaxHeight() const { return max_height_; }
  void SetMinWidth(int width);
  void SetMinHeight(int height);
  void SetMaxWidth(int width);
  void SetMaxHeight(int height);
  const Rect& GetMargin() const { return margin_; }
  void SetMargin(const Rect& margin);
  HorizontalAlign GetHorAlign() const { return hor_align_; }
  VerticalAlign GetVerAlign() const { return ver_align_; }
  void SetHorAlign(HorizontalAlign align);
  void SetVerAlign(VerticalAlign align);
  bool IsFloat() const { return float_; }
  void SetFloat(bool is_float);
  Size GetRenderOffset() const { return render_offset_; }
  void SetRenderOffset(Size offset);
  // Asks the window to redo the layout of the containers this control's size can change.
  void Arrange();

  // --- visibility and input ----------------------------------------------------------------------
  // Shown, and inside containers that are all shown.
  bool IsVisible() const { return visible_ && parent_visible_; }
  virtual void SetVisible(bool visible);
  // Shows or hides through the control's fade animations; at once when it has none.
  virtual void SetFadeVisible(bool visible);
  // Called when the control appears on or disappears from the screen for any reason (its own flag
  // or a container's). Override point for controls hosting native widgets.
  virtual void OnVisibilityChanged(bool visible) { (void)visible; }
  // The window let go of what this control held before it was done with it: the mouse it pressed (the
  // release will not come) or the popup it opened, because the control, or a container of it, was
  // hidden, disabled or removed. Controls that keep a press or a popup of their own end it here.
  virtual void OnCaptureLost() {}
  // True for controls that keep a press in the window's drag band for themselves (the Button
  // family and editors); elsewhere in the band a press drags the window.
  virtual bool KeepsCaptionPress() const { return false; }
  // Whether the Tab key stops at a control of this class: the classes that work from the keyboard
  // (the Button family, editors, scroll bars, sliders, lists) set kTabStop; the others are passed over.
  enum class FocusPolicy { kPassedOver, kTabStop };
  // True for a control the Tab key moves the focus to: its class is a stop and `keyboard="false"` and
  // `nofocus` have not taken it out. The window skips hidden and disabled controls and what is inside
  // them.
  bool IsTabStop() const { return focus_policy_ == FocusPolicy::kTabStop && keyboard_enabled_ && !no_focus_; }
  // Scrolls the content by a wheel turn (120 per notch); false when there is nothing to scroll here,
  // so the turn goes on to the container around.
  virtual bool ScrollByWheel(int wheel_delta) {
    (void)wheel_delta;
    return false;
  }
  // True for controls that take the Tab key themselves (a text box inserting tabs); for the others
  // the window moves the focus.
  virtual bool HandlesTabKey() const { return false; }

  bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool IsMouseEnabled() const { return mouse_enabled_; }
  void SetMouseEnabled(bool enabled) { mouse_enabled_ = enabled; }
  // Whether touch and pen input reach the control (mouse input does either way).
  bool ReceivesTouchAndPen() const { return receives_touch_and_pen_; }
  bool IsKeyboardEnabled() const { return keyboard_enabled_; }
  void SetKeyboardEnabled(bool enabled) { keyboard_enabled_ = enabled; }
  bool IsContextMenuUsed() const { return context_menu_; }
  void SetContextMenuUsed(bool used) { context_menu_ = used; }
  bool IsNoFocus() const { return no_focus_; }
  void SetNoFocus() { no_focus_ = true; }
  // Takes the keyboard focus within the window (not for `nofocus` controls).
  virtual void SetFocus();
  bool IsFocused() const;
  native::Cursor GetCursorType() const { return cursor_; }
  void SetCursorType(native::Cursor cursor) { cursor_ = cursor; }
  // Tooltip text: `tooltiptext` with "<n>" as line breaks, else the language text of `tooltiptextid`.
  std::string GetToolTipText() const;
  void SetToolTipText(std::string_view text);
  void SetToolTipTextId(std::string_view key);

  // --- appearance --------------------------------------------------------------------------------
  // 0 (invisible) to 255 (opaque): the opacity of the whole control.
  int GetAlpha() const { return alpha_; }
  void SetAlpha(int alpha);
  ControlState GetState() const { return state_; }
  void SetState(ControlState state);
  // Colour names from the colour table; images by description. An empty value removes them.
  void SetBkColor(std::string_view colour);
  void SetBkColor1(std::string_view colour);
  void SetBkImage(std::string_view description);
  void SetStateColor(ControlState state, std::string_view colour);
  void SetStateImage(ControlState state, std::string_view description);
  void SetForeStateImage(ControlState state, std::string_view description);
  void SetBorderColor(std::string_view colour);
  // One number: a border of that width all round, rounded by `borderround`. Insets: one line per
  // side of the given width.
  void SetBorderSize(int size);
  void SetBorderSize(const Rect& sides);
  void SetBorderRound(Size ellipse);
  // The skin's `cache`: the control keeps its pixels between frames.
  bool IsCached() const { return cached_; }
  void SetCached(bool cached);
  // Keeps the pixels for the window's sake too (the window asks it of its root once it holds many
  // controls); the skin's `cache` stays as it is.
  void SetKeepsPixelsForWindow(bool keep);
  // Frees the kept pixels of this control and of every control inside it.
  void DropPaintCaches();
  // True while pixels of the control are kept from its last paint.
  bool HasKeptPixels() const;

  // --- events ------------------------------------------------------------------------------------
  void AttachEvent(EventType type, EventHandler handler);
  void AttachClick(EventHandler handler) { AttachEvent(EventType::kClick, std::move(handler)); }
  void DetachEvent(EventType type);
  // Runs `handler` for every event of `type` raised by this control or any control inside it, after
  // the control's own handlers.
  void AttachBubbledEvent(EventType type, EventHandler handler);
  void DetachBubbledEvent(EventType type);
  // Calls the bubbled handlers for `args` (from FireEvent); false when one answered false.
  bool FireBubbledHandlers(const EventArgs& args);
  // Raises `type` on this control: its own handlers, then the bubbled handlers of it and of every
  // container up to the root, until a handler answers false. False when one stopped it.
  bool FireEvent(EventType type, EventArgs args = {});
  // Input the window routes to the control. The default keeps the hot and pushed states and raises
  // the events; subclasses refine it.
  virtual void HandleEvent(const EventArgs& args);

  // --- painting ----------------------------------------------------------------------------------
  // Repaints the control's rectangle on a later turn.
  void Invalidate();
  // Paints the control into `cr` (window client coordinates) where it meets `dirty`.
  virtual void Paint(cairo_t* cr, const Rect& dirty);
  // True when the control's background alone covers its whole rectangle with opaque pixels, so
  // nothing below it shows there: shown, fully opaque, not shifted, fading or rounded. Loads the
  // background image if it has to.
  bool IsOpaque();

  // --- accessibility ---------------------------------------------------------------------------
  // How screen readers see the control. Only controls on screen are in the tree, each under its
  // nearest container; the window's root container stands for the window itself.
  native::AccessibleRole GetAccessibleRole() const override;
  // The control's text where it shows one, else its tooltip.
  std::string GetAccessibleName() const override;
  native::AccessibleStates GetAccessibleStates() const override;
  std::optional<std::string> GetAccessibleText() const override { return std::nullopt; }
  std::optional<native::AccessibleValue> GetAccessibleValue() const override { return std::nullopt; }
  bool HasAccessibleAction() const override { return false; }
  void DoAccessibleAction() override;
  void TakeAccessibleFocus() override;
  int GetAccessibleChildCount() const override;
  native::AccessibleNode* GetAccessibleChildAt(int index) const override;
  int GetAccessibleIndexInParent() const override;
  native::AccessibleNode* GetAccessibleParent() const override;
  Rect GetAccessibleRect() const override { return rect_; }
  native::NativeWindow* GetAccessibleHost() const override;

  // The fade animations of the control (created on first use).
  ControlAnimations& Animations();
  bool HasAnimations() const { return animations_ != nullptr; }

 protected:
  // The parts of Paint, back to front.
  virtual void PaintBkColor(cairo_t* cr);
  virtual void PaintBkImage(cairo_t* cr);
  virtual void PaintStateColors(cairo_t* cr);
  virtual void PaintStateImages(cairo_t* cr);
  virtual void PaintText(cairo_t* cr) { (void)cr; }
  // Containers paint their children here, above their own text and below their border.
  virtual void PaintChildren(cairo_t* cr, const Rect& dirty) {
    (void)cr;
    (void)dirty;
  }
  virtual void PaintBorder(cairo_t* cr);
  // Paints everything of the control, in window client coordinates.
  virtual void PaintContent(cairo_t* cr, const Rect& dirty);
  // The control's own layers under its children: background, state colours and images, text.
  void PaintLayers(cairo_t* cr);
  void SetFocusPolicy(FocusPolicy policy) { focus_policy_ = policy; }
  // Sets the default sizes of a built-in element (from the skin's element table).
  void ApplyElementDefaults(std::string_view element);
  // Draws one state-dependent layer (state colours, state images, fore images, ...): `draw` is asked
  // to draw a state's entry at an opacity. Only the current state's entry is drawn: a state without
  // one of its own draws nothing of that layer.
  void PaintStateLayer(const std::function<void(ControlState state, int alpha)>& draw);
  // The same for a part of a composite control that keeps a state of its own (a scroll bar's thumb,
  // a slider's thumb): pushed while held, hot under the mouse, disabled with the control.
  void PaintPartStateLayer(bool pushed, bool hot, const std::function<void(ControlState state, int alpha)>& draw);

  // Draws an image of the control over its rectangle (or the image's `dest` inside it), at
  // `extra_alpha` (0-255) on top of the image's own fade. False when the image could not be drawn.
  bool DrawImage(cairo_t* cr, Image& image, int extra_alpha = 255) { return DrawImageIn(cr, image, rect_, extra_alpha); }
  // The same with `area` (window client coordinates) in place of the control's rectangle: the parts
  // of composite controls (scroll bar buttons, slider thumbs).
  bool DrawImageIn(cairo_t* cr, Image& image, const Rect& area, int extra_alpha = 255);
  // Draws the image an attribute holds, if any, as DrawImageIn does. An image whose file failed
  // leaves its slot, so later frames neither try it again nor count it as drawn. False when
  // nothing was drawn.
  bool DrawImageSlot(cairo_t* cr, std::unique_ptr<Image>& slot, const Rect& area, int extra_alpha = 255);
  bool DrawImageSlot(cairo_t* cr, std::unique_ptr<Image>& slot, int extra_alpha = 255) {
    return DrawImageSlot(cr, slot, rect_, extra_alpha);
  }
  // Draws a colour (by name) over the control's rectangle.
  void FillColor(cairo_t* cr, std::string_view colour, int extra_alpha = 255);
  // The size of the auto-sized content (text, images); subclasses override.
  virtual Size EstimateContent(Size available);
  // Where the visibility flags of this control's children follow its own.
  void PropagateVisibility();
  void SetParentVisible(bool visible);
  // Runs OnWindowReady for this control and the controls inside it.
  void MarkWindowReady();
  // Sets the visible flag without touching running fades (the fades themselves use it).
  void ApplyVisible(bool visible);
  // Makes or frees the kept pixels as the skin and the window ask.
  void UpdatePaintCache();
  // Where the control's content is drawn relative to its rectangle: the render offset and a running
  // slide.
  Size PaintOffset() const;
  // Advances an animated background image.
  void StartBkAnimation();
  // Colour and image slots per state; the index is the ControlState.
  static constexpr int kStateCount = skin::kStateCount;
  using StateImages = std::array<std::unique_ptr<Image>, kStateCount>;
  static void SetImageSlot(std::unique_ptr<Image>& slot, std::string_view description);
  // Asks the window to lay out again (from the nearest container whose size does not depend on
  // this control).
  void NeedParentUpdate();
  // The state images and colours drawn now: the disabled state wins, then pushed, hot, normal.
  ControlState PaintState() const;
  // 0..255 progress of the hot fade; 255 when the control has none.
  int HotAlpha() const;
  // What the accessible default action does: a click's work (the Button family).
  virtual void RunAccessibleAction() {}
  // Sends an event to the window's handlers that key off controls (focus, capture, hover).
  bool RaiseWithoutBubbling(EventType type, const EventArgs& args);

  Window* window_ = nullptr;
  Box* parent_ = nullptr;

 private:
  friend class Window;
  friend class Box;
  friend class ControlAnimations;

  static const AttributeTable<Control> kAttributes;
  // One side of the inset border (`leftbordersize` and the others).
  void SetBorderSide(int Rect::*side, int width);

  std::string name_;
  std::string data_id_;
  Rect rect_;
  int fixed_width_ = kLengthStretch;
  int fixed_height_ = kLengthStretch;
  int min_width_ = -1;
  int min_height_ = -1;
  int max_width_ = 9999999;
  int max_height_ = 9999999;
  Rect margin_;
  HorizontalAlign hor_align_ = HorizontalAlign::kLeft;
  VerticalAlign ver_align_ = VerticalAlign::kTop;
  bool float_ = false;
  Size render_offset_;

  bool visible_ = true;
  bool parent_visible_ = true;
  bool enabled_ = true;
  bool mouse_enabled_ = true;
  bool receives_touch_and_pen_ = true;
  bool keyboard_enabled_ = true;
  bool context_menu_ = false;
  bool no_focus_ = false;
  FocusPolicy focus_policy_ = FocusPolicy::kPassedOver;
  bool cached_ = false;
  bool window_ready_ = false;
  bool mouse_child_ = true;
  native::Cursor cursor_ = native::Cursor::kArrow;
  std::string tooltip_text_;
  std::string tooltip_text_id_;

  int alpha_ = 255;
  ControlState state_ = ControlState::kNormal;
  std::string bk_color_;
  std::string bk_color1_;
  std::unique_ptr<Image> bk_image_;
  std::array<std::string, kStateCount> state_colors_;
  StateImages state_images_;
  StateImages fore_state_images_;
  std::string border_color_;
  int border_size_ = 0;
  Rect border_sides_;
  Size border_round_;

  struct Handler {
    EventType type;
    EventHandler handler;
  };
  std::vector<Handler> handlers_;
  std::vector<Handler> bubbled_;
  std::unique_ptr<ControlAnimations> animations_;
  std::unique_ptr<Timer> bk_animation_;
  bool keeps_pixels_for_window_ = false;
  // Present while the skin or the window asks for it.
  std::unique_ptr<PaintCache> paint_cache_;
};

}  // namespace ui
