// The column-lock divider: dragged with the mouse from lockBox, it sets how
// many columns stay put while the others scroll horizontally.
#include <algorithm>
#include <cstdlib>

#include "gridora/layout/layout.h"
#include "gridora/paint/paint.h"
#include "gridora/paint/tracking.h"
#include "gridora/records/area_window.h"
#include "gridora/records/reports.h"
#include "gridora/select/row_selection.h"
#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"

namespace gridora {
namespace {

// Half-width of the margin around the drag limit: releasing the button more than this many pixels
// outside it cancels the lock drag.
constexpr int kLockSlop = 45;

}  // namespace

// The outline is framed in XOR grey, so framing the same spot twice erases it. The loop keeps at
// most one frame on screen: it erases the shown frame when the pointer leaves slop or the offset
// changes, and redraws it at the new offset while inside. The last frame is erased before the
// answer.
int16_t DragOutlineHorizontally(const Rect& outline, Point start, const Rect& limit, const Rect& slop) {
  PaintScope scope;
  PenPat(&kGrayPat);
  PenMode(patXor);
  auto frameAt = [&](int dh) {
    Rect r = outline;
    OffsetRect(&r, int16_t(dh), 0);
    FrameRect(&r);
  };
  int shown = 0;
  bool drawn = true;
  frameAt(0);
  Point p = start;
  auto offsetOf = [&](Point q) {
    // The pointer is clamped to limit.left through limit.right - 1; the max keeps the range valid
    // when limit is empty.
    int h = std::clamp<int>(q.h, limit.left, std::max<int>(limit.left, limit.right - 1));
    return h - start.h;
  };
  while (StillDown()) {
    p = MouseInPort();
    bool inside = PtInRect(p, &slop);
    int dh = offsetOf(p);
    if (drawn && (!inside || dh != shown)) {
      frameAt(shown);
      drawn = false;
    }
    if (inside && !drawn) {
      frameAt(dh);
      shown = dh;
      drawn = true;
    }
  }
  p = MouseInPort();
  if (drawn) frameAt(shown);
  if (!PtInRect(p, &slop)) return kOutsideSlop;
  return int16_t(offsetOf(p));
}

void TrackLockDivider(AreaRecord* a, Point start) {
  if (a->hScrollValue) {
    ScrollBy(a, -a->hScrollValue, 0);
    a = CurrentArea();
  }
  Rect outline = {a->headerRect.top, a->lockBox.left, a->footerRect.bottom, a->lockBox.right};
  // The right edge of the limit is the edge after the last lockable column, so the divider cannot
  // be dragged past MaxLockableColumns.
  Rect limit = {a->headerRect.top, a->listRect.left, a->footerRect.bottom, a->columnEdge[MaxLockableColumns(a)]};
  Rect slop = limit;
  InsetRect(&slop, -kLockSlop, -kLockSlop);
  int16_t dh = DragOutlineHorizontally(outline, start, limit, slop);
  a = CurrentArea();
  // A drag that ends where it began, or outside slop, leaves the lock unchanged.
  if (dh == 0 || dh == kOutsideSlop) return;
  int x = a->columnEdge[a->lockedColumns] + dh;
  int count = 0;
  // The new count is the first column whose left edge is nearer to x than its right edge. With
  // edges 0, 50, 100, 150, one locked column and dh = +40, x = 90: column 0 (90 against 40) and
  // column 1 (40 against 10) fail, column 2 (10 against 60) wins, so two columns lock.
  for (int i = 0; i <= a->lastColumn; ++i)
    if (std::abs(x - a->columnEdge[i]) < std::abs(x - a->columnEdge[i + 1])) {
      count = i;
      break;
    }
  if (count == a->lockedColumns) return;
  // Horizontal scrolling restarts at the first unlocked column.
  a->lockedColumns = a->firstScrollColumn = int16_t(count);
  PlaceLockBox(a);
  a = CurrentArea();
  InvalidateRect(a, &a->areaRect);
  ReportUserEvent(a, kPendingColumnsLocked);
}

void PlaceLockBox(AreaRecord* a) {
  if (!a->hScrollBar || !IsValidControlHandle(a->hScrollBar)) return;
  {
    PaintScope scope;
    if (scope.color) RGBBackColor(&kWhiteColor);
    EraseRect(&a->lockBox);
  }
  HideControl(a->hScrollBar);
  // The box starts one pixel left of the first scrolling column. It is 5 pixels wide only when
  // column lock is allowed, and the 16-pixel-high scroll bar fills the rest up to listRect.right.
  a->lockBox.left = int16_t(a->columnEdge[a->firstScrollColumn] - 1);
  a->lockBox.right = int16_t(a->lockBox.left + (a->allowColumnLock ? 5 : 0));
  MoveControl(a->hScrollBar, a->lockBox.right, a->lockBox.top);
  SizeControl(a->hScrollBar, int16_t(a->listRect.right - a->lockBox.right + 1), 16);
  SetScrollMax(a, false, int16_t(HorizontalScrollMax(a)));
  Rect band = {a->listRect.bottom, int16_t(a->listRect.left - 1), a->lockBox.bottom, a->lockBox.right};
  InvalidateRect(a, &band);
  ShowControl(a->hScrollBar);
}

}  // namespace gridora
