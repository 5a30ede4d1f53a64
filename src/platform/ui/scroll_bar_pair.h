#pragma once

#include <cairo.h>

#include <functional>
#include <memory>

#include "scroll_bar.h"
#include "ui_types.h"

namespace ui {

class Box;
class Window;

// The vertical and horizontal scroll bars of a scrollable control (a scroll box, a text box). They
// are parts of the control rather than children: placed along its right and bottom edges, reached by
// the mouse before its children and painted above them.
class ScrollBarPair {
 public:
  // `on_scroll` takes the player's moves of either bar: along which axis, and the new position.
  ScrollBarPair(Box& owner, std::function<void(bool horizontal, int position)> on_scroll);
  ~ScrollBarPair();
  ScrollBarPair(const ScrollBarPair&) = delete;
  ScrollBarPair& operator=(const ScrollBarPair&) = delete;

  ScrollBar* vertical() const { return vbar_.get(); }
  ScrollBar* horizontal() const { return hbar_.get(); }
  // Makes the bar along an axis, or removes it. Answers the bar made by this call, for the owner to
  // set up, else nullptr.
  ScrollBar* Enable(bool horizontal, bool enable);
  // Binds the bars to the owner's window, with the owner as their container.
  void SetWindow(Window* window);
  // Across each bar; 0 without it.
  int VerticalThickness() const { return vbar_ ? vbar_->GetThickness() : 0; }
  int HorizontalThickness() const { return hbar_ ? hbar_->GetThickness() : 0; }
  // Sets each bar's range, page and position; a bar that hides by itself shows only while it has
  // something to scroll.
  void Update(Size range, Size page, Size position);
  // Places the bars along the right and bottom edges of `area`, the corner left to neither.
  void Place(const Rect& area);
  // The bar on screen at `point`, else nullptr.
  ScrollBar* FindAt(Point point) const;
  void Paint(cairo_t* cr, const Rect& dirty);

 private:
  Box& owner_;
  std::function<void(bool horizontal, int position)> on_scroll_;
  std::unique_ptr<ScrollBar> vbar_;
  std::unique_ptr<ScrollBar> hbar_;
};

}  // namespace ui
