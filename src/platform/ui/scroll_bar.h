#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "control.h"
#include "scroll_range.h"
#include "timer.h"

namespace ui {

// A scroll bar: first button, second button, rail, thumb and background, each with state images of
// its own (without any, the kit's own look). Vertical unless `hor`. The buttons move a line
// (`linesize`) and the rail a page, again and again while held; the thumb follows the mouse.
class ScrollBar : public Control {
 public:
  ScrollBar();
  ~ScrollBar() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void HandleEvent(const EventArgs& args) override;
  // Lets go of a held part: the window no longer sends this bar the release.
  void OnCaptureLost() override;
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kScrollBar; }
  std::optional<native::AccessibleValue> GetAccessibleValue() const override;

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  int GetScrollRange() const { return range_.range; }
  // The position last asked for (by `value`, the program or the player) is kept within each new range,
  // so a `value` written before `range` holds once the range allows it.
  void SetScrollRange(int range);
  int GetScrollPos() const { return range_.position; }
  void SetScrollPos(int value);
  // The length in view: what a page moves and the thumb's share; 0 takes the track's length.
  void SetPageSize(int page);
  int GetLineSize() const { return line_size_; }
  bool IsAutoHide() const { return auto_hide_; }
  // Across the bar: the width of a vertical bar, the height of a horizontal one, as the skin wrote
  // it; the default where it wrote none (or a stretching one).
  int GetThickness() const;
  // Where the player's moves of the bar go: a scrollable container follows its bar through this. A
  // bar without a handler raises the scroll-change event instead.
  void SetScrollHandler(std::function<void(int position)> handler) { scroll_handler_ = std::move(handler); }

  // The thumb's rectangle for the current range and position.
  Rect GetThumbRect() const;

 protected:
  void PaintStateImages(cairo_t* cr) override;

 private:
  enum Part { kButton1, kButton2, kThumb, kRail, kBackground, kPartCount };
  static constexpr Part kNoPart = kPartCount;
  using PartImages = std::array<std::unique_ptr<Image>, kStateCount>;
  static const AttributeTable<ScrollBar> kAttributes;
  void SetPartImage(Part part, ControlState state, std::string_view description);
  Rect PartRect(Part part) const;
  // The button, thumb or rail under `point`; kNoPart elsewhere.
  Part PartAt(Point point) const;
  void SetHotPart(Part part);
  void PaintPart(cairo_t* cr, Part part, const Rect& rect);
  // A bar whose skin names no image for any of its parts is drawn in the kit's own look, so that
  // every bar shows; one image of the skin's and the skin draws the whole bar.
  bool UsesKitLook() const;
  ControlState PartState(Part part) const;
  void PaintKitLook(cairo_t* cr);
  // The length of the rail, along which the thumb moves.
  int TrackLength() const;
  int AlongBar(Point point) const { return horizontal_ ? point.x : point.y; }
  void Press(Point point);
  void Release(Point point);
  // One step of the held button or rail: a line, or a page towards the mouse.
  void StepHeldPart();
  void ScrollByPlayer(int position);
  void HandleKey(Key key);
  // A bar on its own with `autohidescroll` hides while its range is 0 and shows again once there is
  // something to scroll; a bar hidden before its range went to 0 stays hidden.
  void ApplyAutoHide();

  bool horizontal_ = false;
  int default_thickness_ = 0;
  bool width_written_ = false;
  bool height_written_ = false;
  int line_size_ = 8;
  int thumb_min_length_ = 30;
  ScrollRange range_;
  int asked_position_ = 0;
  bool auto_hidden_ = false;
  bool show_button1_ = true;
  bool show_button2_ = true;
  bool auto_hide_ = true;
  std::array<PartImages, kPartCount> parts_;
  std::function<void(int)> scroll_handler_;

  Part hot_part_ = kNoPart;
  Part pressed_part_ = kNoPart;
  Point press_point_;
  Point last_mouse_;
  int drag_from_ = 0;
  Timer repeat_;
};

}  // namespace ui
