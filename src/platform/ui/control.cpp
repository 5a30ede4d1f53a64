/*
 * Base of the control tree. It holds layout settings (fixed, min and max sizes, margin,
 * alignment), two visibility flags (its own and its parent's), an interaction state, colours,
 * images, a border and event handlers. Skin attributes arrive through the `kAttributes` table.
 * Layout setters end in `Arrange`, which only asks the window for a later update; appearance
 * setters end in `Invalidate`, which follows the control's area up through its containers, marks
 * stale pixel caches and invalidates the window. `Paint` applies offset and alpha, may go through
 * a `PaintCache`, and draws layers, then children, then the border. `FireEvent` runs own handlers,
 * then bubbled ones up the parent chain.
 */
#include "control.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "animation.h"
#include "argb_paint.h"
#include "box.h"
#include "global_manager.h"
#include "image.h"
#include "native/cairo_paths.h"
#include "nine_patch.h"
#include "paint_cache.h"
#include "skin/attribute_list.h"
#include "skin/element_table.h"
#include "skin/global_resources.h"
#include "skin/value_syntax.h"
#include "timer.h"
#include "window.h"

namespace ui {

namespace {

// The enum's value is used directly as the index into the per-state colour and image arrays.
int StateIndex(ControlState state) { return static_cast<int>(state); }

}  // namespace

Control::Control() = default;

// Tells the window the control is going, as `SetWindow` does when the control moves to another
// window.
Control::~Control() {
  DetachAccessible();
  if (window_) window_->ForgetControl(this);
}

std::string_view Control::GetType() const { return "Control"; }

void Control::ApplyElementDefaults(std::string_view element) {
  const skin::ElementInfo* info = skin::FindElement(element);
  // An unknown element name leaves the sizes as they were.
  if (!info) return;
  fixed_width_ = info->width;
  fixed_height_ = info->height;
}

// --- skin ------------------------------------------------------------------------------------------

const AttributeTable<Control> Control::kAttributes{
    skin::attributes::kControl,
    {
        {"class",
         [](Control& c, std::string_view v) {
           // Classes resolve against the global class table and, when the control is in a window,
           // that window's own table as well.
           skin::ClassScope scope{&GlobalManager::Resources().classes(),
                                  c.window_ ? c.window_->GetClassTable() : nullptr};
           skin::ApplyAttribute(c, "class", v, scope);
         }},
        {"name", [](Control& c, std::string_view v) { c.SetName(v); }},
        {"width",
         [](Control& c, std::string_view v) {
           // A value that does not parse as a length leaves the width unchanged.
           if (auto length = skin::ParseLength(v)) c.SetFixedWidth(*length);
         }},
        {"height",
         [](Control& c, std::string_view v) {
           if (auto length = skin::ParseLength(v)) c.SetFixedHeight(*length);
         }},
        {"minwidth",
         [](Control& c, std::string_view v) {
           // Negative minimums are ignored here. Maximums are passed on unchecked.
           if (int min = skin::ParseInt(v); min >= 0) c.SetMinWidth(min);
         }},
        {"minheight",
         [](Control& c, std::string_view v) {
           if (int min = skin::ParseInt(v); min >= 0) c.SetMinHeight(min);
         }},
        {"maxwidth", [](Control& c, std::string_view v) { c.SetMaxWidth(skin::ParseInt(v)); }},
        {"maxheight", [](Control& c, std::string_view v) { c.SetMaxHeight(skin::ParseInt(v)); }},
        {"margin", [](Control& c, std::string_view v) { c.SetMargin(skin::ParseRect(v)); }},
        {"halign",
         [](Control& c, std::string_view v) {
           // Matches are exact. Any other value leaves the alignment as it was.
           if (v == "left") c.SetHorAlign(HorizontalAlign::kLeft);
           if (v == "center") c.SetHorAlign(HorizontalAlign::kCenter);
           if (v == "right") c.SetHorAlign(HorizontalAlign::kRight);
         }},
        {"valign",
         [](Control& c, std::string_view v) {
           if (v == "top") c.SetVerAlign(VerticalAlign::kTop);
           if (v == "center") c.SetVerAlign(VerticalAlign::kCenter);
           if (v == "bottom") c.SetVerAlign(VerticalAlign::kBottom);
         }},
        {"float", [](Control& c, std::string_view v) { c.SetFloat(skin::ParseBool(v)); }},
        {"visible", [](Control& c, std::string_view v) { c.SetVisible(skin::ParseBool(v)); }},
        {"fadevisible", [](Control& c, std::string_view v) { c.SetFadeVisible(skin::ParseBool(v)); }},
        {"enabled", [](Control& c, std::string_view v) { c.SetEnabled(skin::ParseBool(v)); }},
        {"mouse", [](Control& c, std::string_view v) { c.SetMouseEnabled(skin::ParseBool(v)); }},
        {"keyboard", [](Control& c, std::string_view v) { c.SetKeyboardEnabled(skin::ParseBool(v)); }},
        {"menu", [](Control& c, std::string_view v) { c.SetContextMenuUsed(skin::ParseBool(v)); }},
        // Any value, "false" included, takes the control out of the focus order.
        {"nofocus", [](Control& c, std::string_view) { c.SetNoFocus(); }},
        {"cache", [](Control& c, std::string_view v) { c.SetCached(skin::ParseBool(v)); }},
        {"alpha", [](Control& c, std::string_view v) { c.SetAlpha(skin::ParseInt(v)); }},
        {"state",
         [](Control& c, std::string_view v) {
           if (auto state = skin::ParseStateName(v)) c.SetState(*state);
         }},
        {"cursortype",
         [](Control& c, std::string_view v) {
           if (v == "arrow") c.SetCursorType(native::Cursor::kArrow);
           if (v == "hand") c.SetCursorType(native::Cursor::kHand);
           if (v == "ibeam") c.SetCursorType(native::Cursor::kIBeam);
         }},
        {"renderoffset", [](Control& c, std::string_view v) { c.SetRenderOffset(skin::ParseSize(v)); }},
        {"bkcolor", [](Control& c, std::string_view v) { c.SetBkColor(skin::SkipLeadingWhitespace(v)); }},
        {"bkcolor1", [](Control& c, std::string_view v) { c.SetBkColor1(skin::SkipLeadingWhitespace(v)); }},
        {"bkimage", [](Control& c, std::string_view v) { c.SetBkImage(v); }},
        {"*color", [](Control& c, std::string_view v, ControlState state) { c.SetStateColor(state, v); }},
        {"*image", [](Control& c, std::string_view v, ControlState state) { c.SetStateImage(state, v); }},
        {"fore*image", [](Control& c, std::string_view v, ControlState state) { c.SetForeStateImage(state, v); }},
        {"bordercolor", [](Control& c, std::string_view v) { c.SetBorderColor(v); }},
        {"bordersize",
         [](Control& c, std::string_view v) {
           // A comma means four per-side widths. A single number sets one width for all sides.
           if (v.find(',') != std::string_view::npos) {
             c.SetBorderSize(skin::ParseRect(v));
           } else {
             c.SetBorderSize(skin::ParseInt(v));
           }
         }},
        {"leftbordersize", [](Control& c, std::string_view v) { c.SetBorderSide(&Rect::left, skin::ParseInt(v)); }},
        {"topbordersize", [](Control& c, std::string_view v) { c.SetBorderSide(&Rect::top, skin::ParseInt(v)); }},
        {"rightbordersize", [](Control& c, std::string_view v) { c.SetBorderSide(&Rect::right, skin::ParseInt(v)); }},
        {"bottombordersize",
         [](Control& c, std::string_view v) { c.SetBorderSide(&Rect::bottom, skin::ParseInt(v)); }},
        {"borderround", [](Control& c, std::string_view v) { c.SetBorderRound(skin::ParseSize(v)); }},
        {"tooltiptext", [](Control& c, std::string_view v) { c.SetToolTipText(v); }},
        {"tooltiptextid", [](Control& c, std::string_view v) { c.SetToolTipTextId(v); }},
        {"dataid", [](Control& c, std::string_view v) { c.SetDataID(v); }},
        {"fadealpha", [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kAlpha, skin::ParseBool(v)); }},
        {"fadehot", [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kHot, skin::ParseBool(v)); }},
        {"fadewidth", [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kWidth, skin::ParseBool(v)); }},
        {"fadeheight", [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kHeight, skin::ParseBool(v)); }},
        {"fadeinoutxfromleft",
         [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kFromLeft, skin::ParseBool(v)); }},
        {"fadeinoutxfromright",
         [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kFromRight, skin::ParseBool(v)); }},
        {"fadeinoutyfromtop",
         [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kFromTop, skin::ParseBool(v)); }},
        {"fadeinoutyfrombottom",
         [](Control& c, std::string_view v) { c.Animations().Enable(ControlAnimations::Fade::kFromBottom, skin::ParseBool(v)); }},
        {"receivepointer", [](Control& c, std::string_view v) { c.receives_touch_and_pen_ = skin::ParseBool(v); }},
    }};

// Names the table does not know are dropped without effect.
void Control::SetAttribute(std::string_view name, std::string_view value) { kAttributes.Apply(*this, name, value); }

void Control::ApplyAttributeList(std::string_view list) {
  // Same class scope as the `class` attribute uses, so a list applied before the control joins a
  // window sees only global classes.
  skin::ClassScope scope{&GlobalManager::Resources().classes(), window_ ? window_->GetClassTable() : nullptr};
  skin::ApplyAttributeList(*this, list, scope);
}

bool Control::AddChild(std::unique_ptr<skin::SkinControl> child) {
  (void)child;
  // The base control takes no skin children.
  return false;
}

skin::SkinControl* Control::FindDescendant(std::string_view name) { return FindSubControl(name); }

void Control::AttachEventReaction(skin::EventType type, bool bubbled, std::function<void()> reaction) {
  // The reaction is wrapped in a handler that always returns true, so it never stops the handlers
  // after it.
  EventHandler handler = [reaction = std::move(reaction)](const EventArgs&) {
    reaction();
    return true;
  };
  if (bubbled) {
    AttachBubbledEvent(type, std::move(handler));
  } else {
    AttachEvent(type, std::move(handler));
  }
}

// --- tree --------------------------------------------------------------------------------------------

void Control::SetWindow(Window* window, Box* parent) {
  // `ForgetControl` is called only when the control actually leaves its window, not when it is
  // reattached to the same one.
  if (window_ && window_ != window) window_->ForgetControl(this);
  window_ = window;
  parent_ = parent;
  // A control with no parent counts as having a visible parent.
  SetParentVisible(parent ? parent->IsVisible() : true);
  // Catches up the ready call for a control that joins a window which is already ready.
  if (window_ && window_->IsReady() && !window_ready_) MarkWindowReady();
}

// Recurses even when this control was already ready, so children added later still get their
// `OnWindowReady`. The `window_ready_` flag keeps the call to once per control.
void Control::MarkWindowReady() {
  if (!window_ready_) {
    window_ready_ = true;
    OnWindowReady();
  }
  for (int i = 0; i < GetChildCount(); ++i) GetChildAt(i)->MarkWindowReady();
}

Control* Control::FindControlAt(Point point) {
  if (!IsVisible() || !rect_.Contains(point)) return nullptr;
  if (mouse_child_) {
    // Children are tried last to first, so the one painted on top wins. With `mouse_child_` off,
    // children are never hit-tested. A control with mouse input disabled is passed through, yet
    // its children can still be found.
    for (int i = GetChildCount(); i-- > 0;) {
      if (Control* found = GetChildAt(i)->FindControlAt(point)) return found;
    }
  }
  return mouse_enabled_ ? this : nullptr;
}

Control* Control::FindControlByName(std::string_view name) { return name_ == name ? this : FindSubControl(name); }

Control* Control::FindSubControl(std::string_view name) {
  // Depth-first search in child order; the first match wins.
  for (int i = 0; i < GetChildCount(); ++i) {
    if (Control* found = GetChildAt(i)->FindControlByName(name)) return found;
  }
  return nullptr;
}

// --- layout ------------------------------------------------------------------------------------------

void Control::SetPos(const Rect& rect) {
  // Invalidated before and after the move, so both the old area and the new one repaint.
  if (rect == rect_) return;
  Invalidate();
  rect_ = rect;
  Invalidate();
}

Size Control::EstimateSize(Size available) {
  // Animated width or height overrides the fixed value. Example: width auto, content 80, min 100,
  // max 300 gives 100. Negative results such as the stretch value skip the min/max clamp.
  int width = fixed_width_;
  int height = fixed_height_;
  if (animations_) {
    if (auto w = animations_->width()) width = *w;
    if (auto h = animations_->height()) height = *h;
  }
  if (width == kLengthAuto || height == kLengthAuto) {
    Size content = EstimateContent(available);
    if (width == kLengthAuto) width = content.cx;
    if (height == kLengthAuto) height = content.cy;
  }
  if (width >= 0) {
    if (min_width_ >= 0) width = std::max(width, min_width_);
    width = std::min(width, max_width_);
  }
  if (height >= 0) {
    if (min_height_ >= 0) height = std::max(height, min_height_);
    height = std::min(height, max_height_);
  }
  return Size{width, height};
}

Size Control::EstimateContent(Size available) {
  (void)available;
  // A plain control sized by its content takes its background image's size.
  if (bk_image_ && window_) {
    if (bk_image_->Load(GlobalManager::GetThemeRoot(), window_->skin_folder(), GlobalManager::Images())) {
      const auto& description = bk_image_->description();
      if (description.HasSource()) return description.source.GetSize();
      return Size{bk_image_->data()->width(), bk_image_->data()->height()};
    }
  }
  return Size{};
}

void Control::SetFixedWidth(int width) {
  // Accepts only non-negative sizes or the two special values; anything else, or no change, does
  // nothing.
  if ((width < 0 && width != kLengthStretch && width != kLengthAuto) || width == fixed_width_) return;
  fixed_width_ = width;
  Arrange();
}

void Control::SetFixedHeight(int height) {
  if ((height < 0 && height != kLengthStretch && height != kLengthAuto) || height == fixed_height_) return;
  fixed_height_ = height;
  Arrange();
}

void Control::SetMinWidth(int width) {
  // The min and max setters do not check the value or check it against the other bound.
  if (width == min_width_) return;
  min_width_ = width;
  Arrange();
}

void Control::SetMinHeight(int height) {
  if (height == min_height_) return;
  min_height_ = height;
  Arrange();
}

void Control::SetMaxWidth(int width) {
  if (width == max_width_) return;
  max_width_ = width;
  Arrange();
}

void Control::SetMaxHeight(int height) {
  if (height == max_height_) return;
  max_height_ = height;
  Arrange();
}

void Control::SetMargin(const Rect& margin) {
  if (margin == margin_) return;
  margin_ = margin;
  Arrange();
}

void Control::SetHorAlign(HorizontalAlign align) {
  hor_align_ = align;
  Arrange();
}

void Control::SetVerAlign(VerticalAlign align) {
  ver_align_ = align;
  Arrange();
}

void Control::SetFloat(bool is_float) {
  if (is_float == float_) return;
  float_ = is_float;
  Arrange();
}

void Control::SetRenderOffset(Size offset) {
  if (offset == render_offset_) return;
  Invalidate();
  render_offset_ = offset;
  Invalidate();
}

// Layout does not happen here; the window is asked to update, and positions change on its next
// pass.
void Control::Arrange() { NeedParentUpdate(); }

void Control::NeedParentUpdate() {
  if (window_) window_->NeedUpdate();
}

// --- visibility and input ------------------------------------------------------------------------

void Control::SetVisible(bool visible) {
  // An explicit show or hide ends a fade that was under way.
  if (animations_) animations_->CancelVisibility();
  ApplyVisible(visible);
}

void Control::ApplyVisible(bool visible) {
  // `was_shown` is read before the flag changes, so `OnVisibilityChanged` fires only when the
  // combined visibility actually flips. Invalidating first repaints the old area while it still
  // counts as shown.
  if (visible == visible_) return;
  bool was_shown = IsVisible();
  if (was_shown) Invalidate();
  visible_ = visible;
  PropagateVisibility();
  if (was_shown != IsVisible()) {
    OnVisibilityChanged(IsVisible());
    // Only this control's own flag changed it, so its container is on screen: it joins or leaves
    // the container's accessible children.
    if (IsVisible()) {
      NotifyAccessibleShown();
    } else {
      NotifyAccessibleHidden();
    }
  }
  // A hidden control drops whatever input state the window keeps for it. Clearing the animation
  // timer stops background frames while hidden.
  if (!IsVisible() && window_) window_->ForgetInputState(this);
  if (!visible_) bk_animation_.reset();
  Arrange();
  Invalidate();
}

void Control::PropagateVisibility() {
  // Each child hears this control's combined visibility, which then cascades through its own
  // children.
  for (int i = 0; i < GetChildCount(); ++i) GetChildAt(i)->SetParentVisible(IsVisible());
}

void Control::SetParentVisible(bool visible) {
  if (visible == parent_visible_) return;
  bool was_shown = IsVisible();
  // Unlike `ApplyVisible`, a change coming from the parent sends no accessibility notice and no
  // invalidation here.
  parent_visible_ = visible;
  PropagateVisibility();
  if (was_shown != IsVisible()) OnVisibilityChanged(IsVisible());
}

void Control::SetFadeVisible(bool visible) {
  // Fades only when animations exist and have visibility fades configured; otherwise the change is
  // immediate.
  if (animations_ && animations_->HasVisibilityFades()) {
    animations_->FadeVisible(visible);
  } else {
    SetVisible(visible);
  }
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled && window_) window_->ForgetInputState(this);
  // Set directly, not through `SetState`, so disabling starts no hot fade. A hot or pushed control
  // becomes normal.
  if (!enabled) state_ = ControlState::kNormal;
  NotifyAccessibleChanged();
  Invalidate();
}

void Control::SetFocus() {
  // Controls marked no-focus, or not in a window, never take focus.
  if (no_focus_ || !window_) return;
  window_->SetFocus(this);
}

bool Control::IsFocused() const { return window_ && window_->GetFocus() == this; }

std::string Control::GetToolTipText() const {
  // An empty text falls back to the language text for `tooltip_text_id_`. Each `<n>` becomes a
  // newline, and the search resumes after it: "a<n>b<n>" gives "a\nb\n".
  if (tooltip_text_.empty()) return GlobalManager::GetLanguageText(tooltip_text_id_);
  std::string text = tooltip_text_;
  for (size_t at = text.find("<n>"); at != std::string::npos; at = text.find("<n>", at + 1)) {
    text.replace(at, 3, "\n");
  }
  return text;
}

void Control::SetToolTipText(std::string_view text) { tooltip_text_ = text; }

void Control::SetToolTipTextId(std::string_view key) { tooltip_text_id_ = key; }

// --- appearance ----------------------------------------------------------------------------------

void Control::SetAlpha(int alpha) {
  // Out-of-range values are clamped, for example 300 becomes 255 and -5 becomes 0.
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == alpha_) return;
  alpha_ = alpha;
  Invalidate();
}

void Control::SetState(ControlState state) {
  if (state == state_) return;
  bool was_hot = state_ == ControlState::kHot;
  state_ = state;
  bool hot = state == ControlState::kHot;
  // The hot fade starts only when entering or leaving hot. Pushed to normal, for instance, changes
  // state with no fade.
  if (was_hot != hot && animations_) animations_->FadeHot(hot);
  Invalidate();
}

void Control::SetBkColor(std::string_view colour) {
  bk_color_ = colour;
  Invalidate();
}

void Control::SetBkColor1(std::string_view colour) {
  bk_color1_ = colour;
  Invalidate();
}

void Control::SetImageSlot(std::unique_ptr<Image>& slot, std::string_view description) {
  // An empty description clears the slot. Otherwise a new image is made; it is loaded only when
  // first drawn or measured.
  if (description.empty()) {
    slot.reset();
  } else {
    slot = std::make_unique<Image>(description);
  }
}

void Control::SetBkImage(std::string_view description) {
  // The frame timer goes first, since its task reads `bk_image_`.
  bk_animation_.reset();
  SetImageSlot(bk_image_, description);
  Arrange();
  Invalidate();
}

void Control::SetStateColor(ControlState state, std::string_view colour) {
  state_colors_[static_cast<size_t>(StateIndex(state))] = colour;
  Invalidate();
}

void Control::SetStateImage(ControlState state, std::string_view description) {
  SetImageSlot(state_images_[static_cast<size_t>(StateIndex(state))], description);
  Invalidate();
}

void Control::SetForeStateImage(ControlState state, std::string_view description) {
  SetImageSlot(fore_state_images_[static_cast<size_t>(StateIndex(state))], description);
  Invalidate();
}

void Control::SetBorderColor(std::string_view colour) {
  border_color_ = colour;
  Invalidate();
}

void Control::SetBorderSize(int size) {
  // A uniform size clears the per-side widths. `PaintBorder` uses the sides only while
  // `border_size_` is 0, and the `Rect` overload does not reset that size.
  border_size_ = std::max(0, size);
  border_sides_ = Rect{};
  Invalidate();
}

void Control::SetBorderSize(const Rect& sides) {
  border_sides_ = sides;
  Invalidate();
}

void Control::SetBorderSide(int Rect::*side, int width) {
  // The member pointer chooses which side of `border_sides_` is written.
  border_sides_.*side = width;
  Invalidate();
}

void Control::SetBorderRound(Size ellipse) {
  border_round_ = ellipse;
  Invalidate();
}

void Control::SetCached(bool cached) {
  cached_ = cached;
  UpdatePaintCache();
  Invalidate();
}

void Control::SetKeepsPixelsForWindow(bool keep) {
  if (keep == keeps_pixels_for_window_) return;
  keeps_pixels_for_window_ = keep;
  UpdatePaintCache();
}

void Control::UpdatePaintCache() {
  // A cache exists while either caching or keeping pixels for the window is on; it goes only when
  // both are off.
  if (!cached_ && !keeps_pixels_for_window_) {
    paint_cache_.reset();
  } else if (!paint_cache_) {
    paint_cache_ = std::make_unique<PaintCache>();
  }
}

bool Control::HasKeptPixels() const { return paint_cache_ && paint_cache_->HasPixels(); }

void Control::DropPaintCaches() {
  // Recurses through all descendants, not just direct children.
  if (paint_cache_) paint_cache_->Drop();
  for (int i = 0; i < GetChildCount(); ++i) GetChildAt(i)->DropPaintCaches();
}

ControlAnimations& Control::Animations() {
  // Created on first use, so controls without fade attributes carry no animation state.
  if (!animations_) animations_ = std::make_unique<ControlAnimations>(*this);
  return *animations_;
}

// --- events --------------------------------------------------------------------------------------

void Control::AttachEvent(EventType type, EventHandler handler) {
  // Empty handlers are not stored.
  if (handler) handlers_.push_back({type, std::move(handler)});
}

void Control::DetachEvent(EventType type) {
  std::erase_if(handlers_, [type](const Handler& h) { return h.type == type; });
}

void Control::AttachBubbledEvent(EventType type, EventHandler handler) {
  if (handler) bubbled_.push_back({type, std::move(handler)});
}

void Control::DetachBubbledEvent(EventType type) {
  std::erase_if(bubbled_, [type](const Handler& h) { return h.type == type; });
}

bool Control::FireBubbledHandlers(const EventArgs& args) {
  auto alive = GetWeakFlag();
  for (size_t i = 0; i < bubbled_.size(); ++i) {
    if (bubbled_[i].type != args.type && bubbled_[i].type != EventType::kAll) continue;
    EventHandler handler = bubbled_[i].handler;
    // A false return or the control's destruction stops the remaining bubbled handlers and the
    // bubbling above.
    if (!handler(args) || alive.expired()) return false;
  }
  return true;
}

bool Control::RaiseWithoutBubbling(EventType type, const EventArgs& args) {
  auto alive = GetWeakFlag();
  // By index, on copies: a handler may attach or detach handlers of this control.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].type != type && handlers_[i].type != EventType::kAll) continue;
    EventHandler handler = handlers_[i].handler;
    // A false return stops both the remaining own handlers and all bubbling in `FireEvent`.
    if (!handler(args)) return false;
    if (alive.expired()) return false;
  }
  return true;
}

bool Control::FireEvent(EventType type, EventArgs args) {
  args.type = type;
  // A sender set by the caller is kept, so bubbled handlers higher up see the original source.
  if (!args.sender) args.sender = this;
  Window::DispatchScope scope(window_);
  auto alive = GetWeakFlag();
  if (!RaiseWithoutBubbling(type, args)) return false;
  // Starts at this control, so its own bubbled handlers run after its direct ones. The walk stops
  // if either the sender or the current container is destroyed.
  for (Control* control = this; control; control = control->parent_) {
    if (control->bubbled_.empty()) continue;
    auto control_alive = control->GetWeakFlag();
    if (!control->FireBubbledHandlers(args)) return false;
    if (control_alive.expired() || alive.expired()) return false;
  }
  return true;
}

void Control::HandleEvent(const EventArgs& args) {
  bool interactive = enabled_ && mouse_enabled_;
  switch (args.type) {
    case EventType::kMouseEnter:
      // A pushed control stays pushed while the pointer leaves and returns. The state is updated
      // before the event fires, so handlers see the new state.
      if (interactive && state_ != ControlState::kPushed) SetState(ControlState::kHot);
      break;
    case EventType::kMouseLeave:
      if (interactive && state_ != ControlState::kPushed) SetState(ControlState::kNormal);
      break;
    case EventType::kButtonDown:
    case EventType::kDoubleClick:
      if (interactive) SetState(ControlState::kPushed);
      break;
    case EventType::kButtonUp:
      // Released inside, it returns to hot; outside, to normal.
      if (interactive) SetState(rect_.Contains(args.mouse) ? ControlState::kHot : ControlState::kNormal);
      break;
    default:
      break;
  }
  FireEvent(args.type, args);
}

// --- painting --------------------------------------------------------------------------------------

Size Control::PaintOffset() const {
  // The skin's render offset plus the current slide from any fade animation.
  Size offset = render_offset_;
  if (animations_) {
    Size slide = animations_->offset();
    offset.cx += slide.cx;
    offset.cy += slide.cy;
  }
  return offset;
}

void Control::Invalidate() {
  if (paint_cache_) paint_cache_->MarkStale(rect_);
  if (parent_) parent_->ForgetOcclusion();
  Size offset = PaintOffset();
  // Where the content shows, followed up through the containers: each keeps its children inside its
  // rectangle and shifts them by its own offset. A container that keeps its pixels marks the part
  // that is no longer true.
  Rect area = rect_.Union(rect_.Offset(offset.cx, offset.cy));
  for (Control* container = parent_; container && !area.IsEmpty(); container = container->parent_) {
    area = area.Intersect(container->rect_);
    if (container->paint_cache_) container->paint_cache_->MarkStale(area);
    Size shift = container->PaintOffset();
    area = area.Offset(shift.cx, shift.cy);
  }
  if (window_) window_->Invalidate(area);
}

void Control::Paint(cairo_t* cr, const Rect& dirty) {
  // Only the control's own flag is checked here.
  if (!visible_) return;
  Size offset = PaintOffset();
  int alpha = alpha_;
  // The animation alpha scales the skin alpha: 200 with a fade at 128 gives 100.
  if (animations_) alpha = alpha * animations_->alpha() / 255;
  if (alpha <= 0 || rect_.IsEmpty()) return;
  // Dirty area in the control's own (unshifted) coordinates.
  Rect local_dirty = dirty.Offset(-offset.cx, -offset.cy);
  Rect area = rect_.Intersect(local_dirty);
  if (area.IsEmpty()) return;
  cairo_save(cr);
  if (offset.cx || offset.cy) cairo_translate(cr, offset.cx, offset.cy);
  auto draw_content = [this](cairo_t* target, const Rect& clip) { PaintContent(target, clip); };
  // The cache may draw the content itself. Without a cache, or when its `Paint` returns false, the
  // content is drawn directly.
  if (!paint_cache_ || !paint_cache_->Paint(cr, rect_, area, alpha, IsOpaque(), draw_content)) {
    // Below full alpha the content goes into a clipped group that is composited once, so
    // overlapping layers do not show through each other.
    if (alpha < 255) {
      cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
      cairo_clip(cr);
      cairo_push_group(cr);
      PaintContent(cr, area);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha / 255.0);
    } else {
      PaintContent(cr, area);
    }
  }
  cairo_restore(cr);
}

bool Control::IsOpaque() {
  // Opaque only at full alpha, with square corners and no offset, and with either a fully opaque
  // background colour (both colours for a gradient) or an opaque background image. Checking the
  // image may load it.
  if (!visible_ || alpha_ < 255 || border_round_.cx > 0 || border_round_.cy > 0 || PaintOffset() != Size{}) return false;
  if (animations_ && animations_->alpha() < 255) return false;
  auto opaque_colour = [](const std::string& colour) { return (GlobalManager::GetColor(colour) >> 24) == 0xFF; };
  if (!bk_color_.empty() && opaque_colour(bk_color_) && (bk_color1_.empty() || opaque_colour(bk_color1_))) return true;
  return bk_image_ && window_ && !bk_image_->failed() &&
         bk_image_->Load(GlobalManager::GetThemeRoot(), window_->skin_folder(), GlobalManager::Images()) &&
         bk_image_->IsOpaque();
}

void Control::PaintContent(cairo_t* cr, const Rect& dirty) {
  // The border is drawn last, over the children.
  PaintLayers(cr);
  PaintChildren(cr, dirty);
  PaintBorder(cr);
}

void Control::PaintLayers(cairo_t* cr) {
  PaintBkColor(cr);
  PaintBkImage(cr);
  PaintStateColors(cr);
  PaintStateImages(cr);
  PaintText(cr);
}

void Control::FillColor(cairo_t* cr, std::string_view colour, int extra_alpha) {
  if (colour.empty()) return;
  // `extra_alpha` is in 0..255 and scales the fill's opacity.
  FillRect(cr, rect_, GlobalManager::GetColor(colour), extra_alpha / 255.0);
}

bool Control::DrawImageIn(cairo_t* cr, Image& image, const Rect& area, int extra_alpha) {
  if (image.failed() || !window_) return false;
  if (!image.Load(GlobalManager::GetThemeRoot(), window_->skin_folder(), GlobalManager::Images(),
                  native::DeviceScale(cr))) {
    return false;
  }
  NinePatch* patch = image.Patch();
  if (!patch) return false;
  const skin::ImageDescription& description = image.description();
  Rect dest = area;
  // The description's dest rect is relative to the area's top-left. Area at (100,50) with dest
  // (2,2,18,18) draws at (102,52,118,68).
  if (description.HasDest()) {
    dest = Rect{area.left + description.dest.left, area.top + description.dest.top, area.left + description.dest.right,
                area.top + description.dest.bottom};
  }
  // The image's own fade and `extra_alpha` multiply: 255 and 128 give about 0.5.
  patch->Paint(cr, dest, description.xtiled, description.ytiled, description.fade / 255.0 * extra_alpha / 255.0);
  return true;
}

void Control::PaintBkColor(cairo_t* cr) {
  if (bk_color_.empty()) return;
  std::uint32_t top = GlobalManager::GetColor(bk_color_);
  if (bk_color1_.empty()) {
    FillRect(cr, rect_, top);
    return;
  }
  std::uint32_t bottom = GlobalManager::GetColor(bk_color1_);
  // A vertical gradient from the top colour at the rect's top edge to `bk_color1_` at its bottom
  // edge.
  native::CairoPtr<cairo_pattern_t> gradient(cairo_pattern_create_linear(0, rect_.top, 0, rect_.bottom));
  AddColorStop(gradient.get(), 0, top);
  AddColorStop(gradient.get(), 1, bottom);
  cairo_set_source(cr, gradient.get());
  cairo_rectangle(cr, rect_.left, rect_.top, rect_.Width(), rect_.Height());
  cairo_fill(cr);
}

bool Control::DrawImageSlot(cairo_t* cr, std::unique_ptr<Image>& slot, const Rect& area, int extra_alpha) {
  if (!slot) return false;
  if (DrawImageIn(cr, *slot, area, extra_alpha)) return true;
  // A failed image is dropped, so it is not tried again on every paint.
  if (slot->failed()) slot.reset();
  return false;
}

void Control::PaintBkImage(cairo_t* cr) {
  if (!DrawImageSlot(cr, bk_image_)) return;
  // An animated image starts its frame timer on first paint. The control's visibility and image
  // setters reset the timer.
  if (bk_image_->data()->IsAnimated() && !bk_animation_) StartBkAnimation();
}

void Control::StartBkAnimation() {
  if (!bk_animation_) bk_animation_ = std::make_unique<Timer>();
  // The timer is the control's own and goes with it (and with the image), so its task may use `this`;
  // each frame arms it again for the next frame's delay.
  bk_animation_->StartOnce(std::chrono::milliseconds(bk_image_->data()->delay(bk_image_->current_frame())), [this] {
    if (!bk_image_ || !bk_image_->data()) return;
    bool goes_on = bk_image_->Advance();
    Invalidate();
    if (goes_on) StartBkAnimation();
  });
}

// Disabled overrides any stored state when painting.
ControlState Control::PaintState() const { return enabled_ ? state_ : ControlState::kDisabled; }

int Control::HotAlpha() const {
  // Without a hot fade, hot is all or nothing.
  if (animations_ && animations_->IsFadeHot()) return animations_->hot_alpha();
  return state_ == ControlState::kHot ? 255 : 0;
}

namespace {

void PaintLayerFor(ControlState state, int hot_alpha, const std::function<void(ControlState state, int alpha)>& draw) {
  if (state == ControlState::kDisabled || state == ControlState::kPushed) {
    draw(state, 255);
    return;
  }
  // Only the current state's entry shows; with `fadehot` the hot one fades in over the normal one and
  // out again, and the normal one is gone once the hot one is fully there.
  if (hot_alpha < 255) draw(ControlState::kNormal, 255);
  if (hot_alpha > 0) draw(ControlState::kHot, hot_alpha);
}

}  // namespace

void Control::PaintStateLayer(const std::function<void(ControlState state, int alpha)>& draw) {
  PaintLayerFor(PaintState(), HotAlpha(), draw);
}

void Control::PaintPartStateLayer(bool pushed, bool hot,
                                  const std::function<void(ControlState state, int alpha)>& draw) {
  // Part states do not fade: hot is drawn at 255, other states at 0 hot alpha.
  ControlState state = !enabled_ ? ControlState::kDisabled
                       : pushed  ? ControlState::kPushed
                       : hot     ? ControlState::kHot
                                 : ControlState::kNormal;
  PaintLayerFor(state, state == ControlState::kHot ? 255 : 0, draw);
}

void Control::PaintStateColors(cairo_t* cr) {
  PaintStateLayer([&](ControlState state, int alpha) {
    const std::string& colour = state_colors_[static_cast<size_t>(StateIndex(state))];
    if (!colour.empty()) FillColor(cr, colour, alpha);
  });
}

void Control::PaintStateImages(cairo_t* cr) {
  // Background state images are drawn before foreground ones, each with its own normal/hot
  // layering.
  for (StateImages* images : {&state_images_, &fore_state_images_}) {
    PaintStateLayer([&](ControlState state, int alpha) {
      std::unique_ptr<Image>& image = (*images)[static_cast<size_t>(StateIndex(state))];
      DrawImageSlot(cr, image, alpha);
    });
  }
}

void Control::PaintBorder(cairo_t* cr) {
  if (border_color_.empty()) return;
  std::uint32_t argb = GlobalManager::GetColor(border_color_);
  // A fully transparent border colour draws nothing.
  if ((argb >> 24) == 0) return;
  SetSourceArgb(cr, argb);
  if (border_size_ > 0) {
    // The stroke is centred on a path inset by half its width, so it stays inside the rect. Size 2
    // on a 100x40 rect gives a path at +1 with size 98x38. Too small a rect draws nothing.
    double inset = border_size_ / 2.0;
    double x = rect_.left + inset;
    double y = rect_.top + inset;
    double w = rect_.Width() - border_size_;
    double h = rect_.Height() - border_size_;
    if (w <= 0 || h <= 0) return;
    native::RoundedRectanglePath(cr, x, y, w, h, border_round_.cx, border_round_.cy);
    cairo_set_line_width(cr, border_size_);
    cairo_stroke(cr);
    return;
  }
  // One line per side, each inside the control's rectangle.
  const Rect& s = border_sides_;
  auto fill = [&](int left, int top, int right, int bottom) {
    if (right > left && bottom > top) cairo_rectangle(cr, left, top, right - left, bottom - top);
  };
  // The four side strips fill together in one pass, so corners where they overlap are painted
  // once.
  fill(rect_.left, rect_.top, rect_.left + s.left, rect_.bottom);
  fill(rect_.left, rect_.top, rect_.right, rect_.top + s.top);
  fill(rect_.right - s.right, rect_.top, rect_.right, rect_.bottom);
  fill(rect_.left, rect_.bottom - s.bottom, rect_.right, rect_.bottom);
  cairo_fill(cr);
}

}  // namespace ui
