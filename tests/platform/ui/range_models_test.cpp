// The arithmetic under the scroll bars, the lists, the slider and the drop-down list, without a window.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/drop_down_placement.h"
#include "ui/list_selection.h"
#include "ui/scroll_range.h"
#include "ui/slider_track.h"
#include "ui/visible_rows.h"

namespace {

using ui::ScrollRange;

// ScrollRange is built as {range, page, position}, as the cases use it: a range of 0 leaves
// nothing to scroll, and a page of 0 makes the track stand in as the page.
struct ThumbCase {
  const char* what;
  ScrollRange range;
  int track, min_thumb;
  int length, offset;
};

// Thumb = track × page / (range + page), held at min_thumb or more. Offset = free track × position
// / range. For {100,100,50} on 200: thumb is 100 and offset is 100 × 50 / 100 = 50. For the long
// content, the thumb of under 1 pixel is held at 30, so free = 170 and the offset is 170 × 50000 /
// 100000 = 85.
TEST(ScrollRangeTest, ThumbLengthAndOffset) {
  const ThumbCase cases[] = {
      {"nothing to scroll fills the track", {0, 100, 0}, 100, 30, 100, 0},
      {"half the content in view", {100, 100, 0}, 200, 30, 100, 0},
      {"at the end", {100, 100, 100}, 200, 30, 100, 100},
      {"in the middle", {100, 100, 50}, 200, 30, 100, 50},
      {"a long content keeps the shortest thumb", {100000, 100, 50000}, 200, 30, 30, 85},
      {"without a page the track is the page", {300, 0, 300}, 100, 10, 25, 75},
      {"a shortest thumb longer than the track", {100, 100, 100}, 20, 30, 20, 0},
      {"no track", {100, 100, 50}, 0, 30, 0, 0},
      {"a position past the range counts as the end", {100, 100, 500}, 200, 30, 100, 100},
      {"a negative shortest thumb is none", {1000, 10, 0}, 101, -5, 1, 0},
      {"huge numbers do not overflow", {2000000000, 2000000000, 2000000000}, 1000, 30, 500, 500},
  };
  for (const ThumbCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.range.ThumbLength(c.track, c.min_thumb), c.length);
    EXPECT_EQ(c.range.ThumbOffset(c.track, c.min_thumb), c.offset);
  }
}

struct DragCase {
  const char* what;
  ScrollRange range;
  int from, delta, track, min_thumb;
  int position;
};

// The thumb length is held at min_thumb before the free length is found. Range 1000, page 100,
// track 200 gives a thumb of 18, raised to 30, so free = 170. Ten pixels are 10 × 1000 / 170 ≈
// 58.8, which rounds to 59. Going up from 500 gives 441.2, which rounds to 441. A zero delta
// returns from unchanged, even off the pixel grid.
TEST(ScrollRangeTest, DragMovesThePositionWithTheThumb) {
  const DragCase cases[] = {
      // Track 200, thumb 100: each pixel of the free 100 is one position of 100.
      {"one pixel, one position", {100, 100, 0}, 0, 1, 200, 30, 1},
      {"free length maps onto the range", {100, 100, 0}, 0, 100, 200, 30, 100},
      {"past the end stops at the end", {100, 100, 0}, 40, 500, 200, 30, 100},
      {"before the start stops at the start", {100, 100, 0}, 40, -500, 200, 30, 0},
      {"a drag back gives the start again", {99991, 100, 0}, 1234, 0, 200, 30, 1234},
      {"many positions per pixel", {1000, 100, 0}, 0, 10, 200, 30, 59},
      {"upwards rounds as downwards does", {1000, 100, 0}, 500, -10, 200, 30, 441},
      {"nothing to drag on a full thumb", {0, 100, 0}, 0, 50, 200, 30, 0},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.range.DragPosition(c.from, c.delta, c.track, c.min_thumb), c.position);
  }
}

TEST(ScrollRangeTest, ClampAndScrollToShow) {
  ScrollRange range{50, 10, 0};
  EXPECT_EQ(range.Clamp(-3), 0);
  EXPECT_EQ(range.Clamp(51), 50);
  EXPECT_EQ(range.Clamp(20), 20);
  // A negative range clamps every position to 0.
  EXPECT_EQ((ScrollRange{-5, 0, 0}).Clamp(3), 0);
  struct Case {
    int start, end, view, scroll, expected;
  };
  const Case cases[] = {
      {10, 20, 100, 0, 0},     // in view: stays
      {90, 110, 100, 0, 10},   // below: its end comes to the bottom
      {5, 15, 100, 40, 5},     // above: its start comes to the top
      {50, 250, 100, 0, 50},   // longer than the view: its start
      {100, 130, 100, 100, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::ScrollToShow(c.start, c.end, c.view, c.scroll), c.expected)
        << c.start << ".." << c.end << " view " << c.view << " at " << c.scroll;
  }
}

struct RowsCase {
  const char* what;
  int rows, height, view, scroll;
  ui::VisibleRows expected;
};

// Expected values are {first, count, top}, with top ≤ 0 being the first row's offset. At scroll 30
// with 20-pixel rows, row 1 starts at -10 and the view down to 100 also holds rows 2 to 6, so the
// count is 6. The last page starts at 200000 - 100 = 199900, which is row 9995.
TEST(VisibleRowsTest, OnlyTheRowsInView) {
  const RowsCase cases[] = {
      {"top of a long list", 10000, 20, 100, 0, {0, 5, 0}},
      {"a row cut at the top and one at the bottom", 10000, 20, 100, 30, {1, 6, -10}},
      {"the last page", 10000, 20, 100, 199900, {9995, 5, 0}},
      {"scrolled past the end is held at the end", 10000, 20, 100, 10000000, {9995, 5, 0}},
      {"negative scroll is the top", 10000, 20, 100, -40, {0, 5, 0}},
      {"fewer rows than the view", 3, 20, 100, 50, {0, 3, 0}},
      {"no rows", 0, 20, 100, 0, {0, 0, 0}},
      {"rows without height", 10, 0, 100, 0, {0, 0, 0}},
      {"no view", 10, 20, 0, 0, {0, 0, 0}},
      {"rows taller than the view", 10, 300, 100, 250, {0, 2, -250}},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    ui::VisibleRows rows = ui::VisibleRows::Of(c.rows, c.height, c.view, c.scroll);
    EXPECT_EQ(rows.first, c.expected.first);
    EXPECT_EQ(rows.count, c.expected.count);
    EXPECT_EQ(rows.top, c.expected.top);
  }
}

// A row cut at both ends adds one to what fits whole, so MostInView must hold for every scroll
// within a few rows' heights.
TEST(VisibleRowsTest, MostInViewBoundsEveryScrollPosition) {
  for (int height : {1, 7, 20, 33}) {
    for (int view : {1, 19, 20, 21, 100}) {
      int most = ui::VisibleRows::MostInView(height, view);
      for (int scroll = 0; scroll < 3 * height; ++scroll) {
        EXPECT_LE(ui::VisibleRows::Of(1000, height, view, scroll).count, most) << height << " " << view << " " << scroll;
      }
    }
  }
  EXPECT_EQ(ui::VisibleRows::MostInView(0, 100), 0);
}

struct MoveCase {
  const char* what;
  int current, delta, count;
  std::set<int> unselectable;
  int expected;
};

// Checks both the result and that MoveSelection never asks about a row outside 0..count-1. A
// current value of -1, or one past the count, starts from nothing selected. A page move whose
// target is unselectable stops at the nearest selectable row short of it. It goes past the target
// only when nothing short of it is selectable: from 2 by 2, with 3 and 4 barred, it lands on 5.
TEST(ListSelectionTest, KeysMoveToTheNearestSelectableRow) {
  constexpr int kAll = 1000;  // Home and End move by the whole count
  const MoveCase cases[] = {
      {"down", 3, 1, 10, {}, 4},
      {"up", 3, -1, 10, {}, 2},
      {"down at the end stays", 9, 1, 10, {}, 9},
      {"up at the start stays", 0, -1, 10, {}, 0},
      {"home", 6, -kAll, 10, {}, 0},
      {"end", 2, kAll, 10, {}, 9},
      {"page down", 2, 4, 10, {}, 6},
      {"page down near the end stops at the end", 8, 4, 10, {}, 9},
      {"page up near the start stops at the start", 2, -4, 10, {}, 0},
      {"down skips what cannot be selected", 3, 1, 10, {4, 5}, 6},
      {"up skips what cannot be selected", 6, -1, 10, {4, 5}, 3},
      {"down with nothing selectable below stays", 3, 1, 10, {4, 5, 6, 7, 8, 9}, 3},
      {"home to the first selectable", 6, -kAll, 10, {0, 1}, 2},
      {"end to the last selectable", 2, kAll, 10, {9}, 8},
      {"page down lands short of an unselectable target", 2, 4, 10, {6}, 5},
      {"page down goes past when nothing is short of it", 2, 2, 10, {3, 4}, 5},
      {"nothing selected: down takes the first", -1, 1, 10, {0}, 1},
      {"nothing selected: up takes the first", -1, -1, 10, {}, 0},
      {"nothing selected: end takes the last", -1, kAll, 10, {9}, 8},
      {"nothing selected: page down takes a page", -1, 4, 10, {}, 3},
      {"nothing selectable at all", -1, 1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1},
      {"an empty list", -1, 1, 0, {}, -1},
      {"a selection past a shrunken list starts again", 12, 1, 10, {}, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    int asked_outside = 0;
    auto selectable = [&](int row) {
      if (row < 0 || row >= c.count) ++asked_outside;
      return !c.unselectable.contains(row);
    };
    EXPECT_EQ(ui::MoveSelection(c.current, c.delta, c.count, selectable), c.expected);
    EXPECT_EQ(asked_outside, 0);
  }
}

struct SliderCase {
  const char* what;
  ui::SliderTrack track;
  int value, expected;
};

// Values snap to min + k × step, rounding half up, and max stays a value even off the grid. With
// {0,10,3} the values are 0, 3, 6, 9 and 10, so a step up from 4 lands on 6. The last check shows
// that a 4e9-wide range and move do not overflow.
TEST(SliderTrackTest, SnapAndMoveByStep) {
  const SliderCase snaps[] = {
      {"on a step", {0, 100, 10}, 30, 30},
      {"down to the nearer step", {0, 100, 10}, 34, 30},
      {"halfway goes up", {0, 100, 10}, 35, 40},
      {"steps count from min", {5, 100, 10}, 13, 15},
      {"max off the grid is a value", {0, 10, 3}, 10, 10},
      {"near max off the grid", {0, 10, 3}, 9, 9},
      {"below min", {0, 100, 10}, -40, 0},
      {"above max", {0, 100, 10}, 400, 100},
      {"a step of 0 counts as 1", {0, 100, 0}, 37, 37},
      {"a negative step counts as 1", {0, 100, -4}, 37, 37},
      {"an empty range holds min", {50, 50, 1}, 80, 50},
      {"an inverted range holds min", {50, 10, 1}, 30, 50},
  };
  for (const SliderCase& c : snaps) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.track.Snap(c.value), c.expected);
  }
  ui::SliderTrack odd{0, 10, 3};
  EXPECT_EQ(odd.Move(9, 1), 10);
  EXPECT_EQ(odd.Move(10, -1), 9);
  EXPECT_EQ(odd.Move(10, 1), 10);
  EXPECT_EQ(odd.Move(0, -1), 0);
  EXPECT_EQ(odd.Move(4, 1), 6);
  EXPECT_EQ((ui::SliderTrack{-2000000000, 2000000000, 1}).Move(0, 2000000000), 2000000000);
}

// Position 61 of 200 is 30.5 on a 0..100 slider, which snaps to the nearer step, 30. A track of
// length 0 gives min.
TEST(SliderTrackTest, ValueAtAPointOfTheTrack) {
  ui::SliderTrack track{0, 100, 10};
  EXPECT_EQ(track.ValueAt(0, 200), 0);
  EXPECT_EQ(track.ValueAt(200, 200), 100);
  EXPECT_EQ(track.ValueAt(61, 200), 30);
  EXPECT_EQ(track.ValueAt(-20, 200), 0);
  EXPECT_EQ(track.ValueAt(900, 200), 100);
  EXPECT_EQ(track.ValueAt(50, 0), 0);
  EXPECT_EQ((ui::SliderTrack{-50, 50, 1}).ValueAt(100, 200), 0);
}

struct PlacementCase {
  const char* what;
  ui::Rect anchor;
  ui::Size list;
  ui::Rect work;
  bool above;
  ui::Rect expected;
};

// The list goes below the anchor when it fits and above when asked, or when below is short. 784 +
// 62 = 846 passes 800, so it goes above, to 698..760. 738 + 62 = 800 just fits below. With room on
// neither side it takes the larger side and is cut to it: above 180 beats below 96, giving 0..180.
// An empty work area applies no limits.
TEST(DropDownPlacementTest, BelowTheComboUnlessAskedOrShortOfRoomAndAlwaysInsideTheWorkArea) {
  const ui::Rect work{0, 0, 1000, 800};
  const PlacementCase cases[] = {
      {"room below: right below, left edges together", {100, 100, 220, 124}, {120, 62}, work, false, {100, 124, 220, 186}},
      {"popuptop: right above", {100, 100, 220, 124}, {120, 62}, work, true, {100, 38, 220, 100}},
      {"too close to the bottom: above", {100, 760, 220, 784}, {120, 62}, work, false, {100, 698, 220, 760}},
      {"exactly enough room below stays below", {100, 714, 220, 738}, {120, 62}, work, false, {100, 738, 220, 800}},
      {"popuptop without room above: below", {100, 10, 220, 34}, {120, 62}, work, true, {100, 34, 220, 96}},
      {"room on neither side: the larger, cut to it", {0, 100, 120, 124}, {120, 250}, {0, 0, 1000, 300}, false,
       {0, 124, 120, 300}},
      {"popuptop, room on neither side, more above", {0, 180, 120, 204}, {120, 250}, {0, 0, 1000, 300}, true,
       {0, 0, 120, 180}},
      {"past the right edge: moved left", {950, 100, 1000, 124}, {120, 62}, work, false, {880, 124, 1000, 186}},
      {"past the left edge: moved right", {-30, 100, 90, 124}, {120, 62}, work, false, {0, 124, 120, 186}},
      {"wider than the work area: cut to it", {100, 100, 220, 124}, {1200, 62}, work, false, {0, 124, 1000, 186}},
      {"a second monitor's work area", {990, 100, 1110, 124}, {120, 62}, {1000, 0, 2000, 800}, false,
       {1000, 124, 1120, 186}},
      {"no work area known: as asked", {100, 790, 220, 814}, {120, 62}, {}, false, {100, 814, 220, 876}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ui::PlaceDropDown(c.anchor, c.list, c.work, c.above), c.expected);
  }
}

}  // namespace
