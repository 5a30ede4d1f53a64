/*
 * Holds a scrollable box's two optional scroll bars. Each bar is created on demand with a handler
 * that passes the player's moves, tagged with their axis, to the owner's callback, and each is
 * bound to the owner's window with the owner as its container. The owner feeds the bars range,
 * page and position through Update, lays them out with Place, and hit-tests and paints them
 * through this class rather than as children. A removed bar is forgotten by the window before it
 * is destroyed.
 */
#include "scroll_bar_pair.h"

#include "box.h"
#include "window.h"

namespace ui {

ScrollBarPair::ScrollBarPair(Box& owner, std::function<void(bool horizontal, int position)> on_scroll)
    : owner_(owner), on_scroll_(std::move(on_scroll)) {}

ScrollBarPair::~ScrollBarPair() = default;

ScrollBar* ScrollBarPair::Enable(bool horizontal, bool enable) {
  std::unique_ptr<ScrollBar>& bar = horizontal ? hbar_ : vbar_;
  if (enable && !bar) {
    bar = std::make_unique<ScrollBar>();
    bar->SetHorizontal(horizontal);
    // The bars die with the pair, so their handler cannot outlive it.
    bar->SetScrollHandler([this, horizontal](int position) { on_scroll_(horizontal, position); });
    bar->SetWindow(owner_.GetWindow(), &owner_);
    return bar.get();
  }
  if (!enable && bar) {
    // The window is told to forget the bar before the pointer to it is destroyed.
    if (Window* window = owner_.GetWindow()) window->ForgetControl(bar.get());
    bar.reset();
  }
  // An existing bar is not returned, so the caller sets up only bars made by this call.
  return nullptr;
}

void ScrollBarPair::SetWindow(Window* window) {
  if (vbar_) vbar_->SetWindow(window, &owner_);
  if (hbar_) hbar_->SetWindow(window, &owner_);
}

void ScrollBarPair::Update(Size range, Size page, Size position) {
  if (vbar_) {
    vbar_->SetScrollRange(range.cy);
    vbar_->SetPageSize(page.cy);
    vbar_->SetScrollPos(position.cy);
    // This sets visibility directly; a bar with a handler skips its own ApplyAutoHide, so this
    // line alone decides.
    vbar_->SetVisible(range.cy > 0 || !vbar_->IsAutoHide());
  }
  if (hbar_) {
    hbar_->SetScrollRange(range.cx);
    hbar_->SetPageSize(page.cx);
    hbar_->SetScrollPos(position.cx);
    hbar_->SetVisible(range.cx > 0 || !hbar_->IsAutoHide());
  }
}

void ScrollBarPair::Place(const Rect& area) {
  int vthick = VerticalThickness();
  int hthick = HorizontalThickness();
  // For a 200×100 area with both bars 10 thick, the vertical bar is (190,0)–(200,90) and the
  // horizontal one (0,90)–(190,100); the 10×10 corner belongs to neither.
  if (vbar_) vbar_->SetPos(Rect{area.right - vthick, area.top, area.right, area.bottom - hthick});
  if (hbar_) hbar_->SetPos(Rect{area.left, area.bottom - hthick, area.right - vthick, area.bottom});
}

ScrollBar* ScrollBarPair::FindAt(Point point) const {
  // The vertical bar is tested first.
  for (ScrollBar* bar : {vbar_.get(), hbar_.get()}) {
    if (bar && bar->IsVisible() && bar->GetPos().Contains(point)) return bar;
  }
  return nullptr;
}

void ScrollBarPair::Paint(cairo_t* cr, const Rect& dirty) {
  if (vbar_ && vbar_->IsVisible()) vbar_->Paint(cr, dirty);
  if (hbar_ && hbar_->IsVisible()) hbar_->Paint(cr, dirty);
}

}  // namespace ui
