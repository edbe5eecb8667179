/*
 * Turns clicks in an area's scroll bars, and wheel turns, into calls to ScrollBy. VerticalStep and
 * HorizontalStep work out how far one arrow or page part moves, clipped so it never passes either
 * end. ScrollBarAction applies one such step to the current area each time TrackControl repeats
 * it. ScrollBarClick first ends any open entry, then scrolls a dragged thumb by the difference
 * between the bar's value before and after tracking. WheelScroll clamps both counts the same way
 * and scrolls columns before rows. The area is read again through CurrentArea after each call that
 * can change it.
 */
#include "gridora/input/scroll_bars.h"

#include <algorithm>

#include "gridora/input/cell_entry.h"
#include "gridora/paint/paint.h"
#include "platform/controls/controls.h"
#include "platform/windows/windows.h"

namespace gridora {

int VerticalStep(const AreaRecord* a, int16_t part) {
  int page = a->visibleRows - 1;
  switch (part) {
    case inUpButton: return a->firstRow != 0 ? -1 : 0;
    case inDownButton: return a->lastRow != a->lastRowIndex ? 1 : 0;
    case inPageUp:
      // A page keeps one row of overlap.
      if (a->firstRow < page) return -a->firstRow;
      // With one visible row the page is 0, so the step falls back to one row. Example: 10 visible
      // rows and firstRow 20 give -9.
      return a->visibleRows <= 1 ? -1 : -page;
    case inPageDown:
      // The step stops at the last row. Example: lastRow 40, page 9 and lastRowIndex 45 give 5.
      if (a->lastRow + page > a->lastRowIndex) return a->lastRowIndex - a->lastRow;
      return a->visibleRows <= 1 ? 1 : page;
    default: return 0;
  }
}

int HorizontalStep(const AreaRecord* a, int16_t part) {
  int value = a->hScrollValue;
  switch (part) {
    case inUpButton: return value != 0 ? -1 : 0;
    case inDownButton: return value != a->hScrollMax ? 1 : 0;
    case inPageUp: {
      // As many columns as fit whole into the scrolling part, at least one.
      int fs = a->firstScrollColumn;
      int avail = a->listRect.right - a->columnEdge[fs];
      int step = -1;
      // Walks left from the column before the first scrolling one, adding a column while the span
      // back to that column stays narrower than the scrolling width. The locked columns are never
      // counted.
      for (int i = fs - 2; i >= a->lockedColumns; --i) {
        if (a->columnEdge[fs] - a->columnEdge[i] >= avail) break;
        --step;
      }
      return std::max(step, -value);
    }
    case inPageDown: {
      // The last partly visible column becomes the first scrolling one.
      int step = a->lastColumn == a->firstScrollColumn ? 1 : a->lastColumn - a->firstScrollColumn;
      return std::min(step, a->hScrollMax - value);
    }
    default: return 0;
  }
}

void ScrollBarAction(Handle control, int16_t part) {
  AreaRecord* a = CurrentArea();
  if (!a || part == 0) return;
  if (control == a->vScrollBar) {
    if (int rows = VerticalStep(a, part)) ScrollBy(a, 0, rows);
  } else if (int columns = HorizontalStep(a, part)) {
    ScrollBy(a, columns, 0);
  }
}

void ScrollBarClick(AreaRecord* a, Handle control, Point where) {
  if (!EndEntry(a, kEntryClick)) return;
  // From here on the code uses the current area, not the pointer that was passed in.
  a = CurrentArea();
  int16_t part = TestControl(control, where);
  if (part == inThumb) {
    bool vertical = control == a->vScrollBar;
    // The value before tracking is recorded so the scroll equals the thumb's movement. With no
    // action procedure nothing scrolls while the thumb is dragged.
    int16_t before = vertical ? a->firstRow : a->hScrollValue;
    TrackControl(control, where, nullptr);
    a = CurrentArea();
    int16_t after = GetControlValue(control);
    if (after != before) {
      if (vertical) ScrollBy(a, 0, after - before);
      else ScrollBy(a, after - before, 0);
    }
  } else if (part != kControlNoPart) {
    TrackControl(control, where, ScrollBarAction);
  }
}

void WheelScroll(AreaRecord* a, int rows, int columns) {
  if ((rows == 0 && columns == 0) || !EndEntry(a, kEntryClick)) return;
  a = CurrentArea();
  if (a->rowCount > 0)
    rows = rows < 0 ? std::max(rows, -int(a->firstRow)) : std::min(rows, std::max(a->lastRowIndex - a->lastRow, 0));
  else rows = 0;
  columns = std::clamp(columns, -int(a->hScrollValue), std::max(a->hScrollMax - a->hScrollValue, 0));
  if (columns) ScrollBy(a, columns, 0);
  // Rows scroll on whatever area is current after the column scroll.
  if (rows) ScrollBy(CurrentArea(), 0, rows);
}

}  // namespace gridora
