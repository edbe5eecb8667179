// Drags arriving over a window (see drop_targets.h).
#include "gridora/input/drop_targets.h"

#include <algorithm>

#include "gridora/frame/area_proc.h"
#include "gridora/frame/frame.h"
#include "gridora/input/drag_codes.h"
#include "gridora/input/drag_drop.h"
#include "gridora/layout/layout.h"
#include "gridora/model/plugin_globals.h"
#include "gridora/paint/area_window.h"
#include "gridora/paint/paint.h"
#include "gridora/select/row_selection.h"
#include "host/plugin_abi.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"
#include "w4d_drag/w4d_drag.h"

namespace gridora {
namespace {

constexpr int kTriangle = 5;        // half the height of the gap triangle
constexpr int kTargetFrame = 2;     // width of the frame around a target row or cell

// The codes a drag offers.
struct Offer {
  const unsigned char (*codes)[16];
  int count;
};

Offer ReadOffer(const void* drag) {
  const auto* bytes = static_cast<const unsigned char*>(drag);
  int count = std::clamp<int>(GetField<int16_t>(bytes, kDragDataCount), 0, kDragCodesPerSet);
  return {reinterpret_cast<const unsigned char(*)[16]>(bytes + kDragDataCodes), count};
}

// Writes the accepting area into the source's drop result record; false
// when the drag carries no record this process knows.
bool Accept(const void* drag, Handle area, int16_t value) {
  void* result = TokenAddress(GetField<uint32_t>(drag, kDragDataResult));
  if (!result) return false;
  PutField<uint32_t>(result, kDropResultArea, area);
  PutField<int16_t>(result, kDropResultValue, value);
  return true;
}

// The window as the current port, its whole content as the clip, for the
// length of a handler; the caller's port, clip and pen come back after.
class WindowScope {
 public:
  explicit WindowScope(void* window) {
    GetPort(&saved_);
    GetPenState(&pen_);
    ok_ = window && IsWindow(static_cast<WindowPtr>(window));
    if (!ok_) return;
    SetPort(static_cast<GrafPtr>(window));
    clip_ = NewRgn();
    GetClip(clip_);
    Rect all;
    GetPortBounds(static_cast<GrafPtr>(window), &all);
    ClipRect(&all);
  }
  ~WindowScope() {
    if (ok_) {
      SetClip(clip_);
      DisposeRgn(clip_);
    }
    SetPenState(&pen_);
    SetPort(saved_);
  }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  bool ok() const { return ok_; }

 private:
  GrafPtr saved_ = nullptr;
  PenState pen_{};
  RgnHandle clip_ = 0;
  bool ok_ = false;
};

// Runs f(area record, handle) for every registered grid area of the window,
// each locked and current meanwhile, until f answers true.
template <class F>
void ForEachGridArea(void* window, F f) {
  PluginGlobals* g = Globals();
  if (!g) return;
  for (int i = 0; i < kRegistrySlots; ++i) {
    Handle h = Globals()->areas[i];
    if (!h || CheckArea(h) != kAreaValid) continue;
    if (reinterpret_cast<AreaRecord*>(DerefHandle(h))->window != window) continue;
    const CurrentAreaState outer = gCurrentArea;
    const int8_t state = HGetState(h);
    HLock(h);
    SetCurrentArea(h);
    Handle columns = CurrentArea()->columnBlock;
    const int8_t columnState = HGetState(columns);
    HLock(columns);
    const bool done = f(CurrentArea(), h);
    HSetState(columns, columnState);
    HSetState(h, state);
    gCurrentArea = outer;
    if (done) return;
  }
}

template <class F>
void ForEachDropArea(void* window, F f) {
  PluginGlobals* g = Globals();
  if (!g) return;
  for (int i = 0; i < kRegistrySlots; ++i) {
    Handle h = Globals()->areas[i];
    if (!IsDropArea(h)) continue;
    auto* r = reinterpret_cast<DropAreaRecord*>(DerefHandle(h));
    if (r->window == window && f(r, h)) return;
  }
}

// ---- Grid-area feedback -----------------------------------------------------

void FrameRegion(RgnHandle rgn, Rect r, int width) {
  RgnHandle inner = NewRgn();
  RectRgn(rgn, &r);
  InsetRect(&r, int16_t(width), int16_t(width));
  RectRgn(inner, &r);
  DiffRgn(rgn, inner, rgn);
  DisposeRgn(inner);
}

void TriangleRegion(RgnHandle rgn, Point a, Point b, Point c) {
  PolyHandle poly = OpenPoly();
  MoveTo(a.h, a.v);
  LineTo(b.h, b.v);
  LineTo(c.h, c.v);
  LineTo(a.h, a.v);
  ClosePoly();
  PolyRgn(rgn, poly);
  KillPoly(poly);
}

// The target row of a drop on rows rather than gaps: the row under the
// pointer, the last one shown below the list, the first above it.
int TargetRow(const AreaRecord* a, int v) {
  int row = RowAtPoint(a, v);
  if (row == kBelowList) row = a->lastRow;
  else if (row == kAboveList) row = a->firstRow;
  return std::min<int>(row, a->lastRowIndex);
}

// The column under the pointer: the last shown one whose left edge is at or
// left of h; the first shown one when none is.
int TargetColumn(const AreaRecord* a, int h) {
  for (int i = a->lastColumn; i >= a->firstColumn && i >= 0; --i)
    if (!a->scrolledOut[i] && a->columnEdge[i] <= h) return i;
  return a->firstColumn;
}

// The feedback for the pointer at p, and where a drop there would land.
void FeedbackRegion(AreaRecord* a, RgnHandle rgn, Point p) {
  SetEmptyRgn(rgn);
  const int rowHeight = std::max<int>(a->rowHeight, 1);
  switch (a->dropKind) {
    case kDragRows:
      if (a->rowDragHighlight) {
        int row = TargetRow(a, p.v);
        a->dropRow = int16_t(std::max(row, 0));
        if (row >= 0) FrameRegion(rgn, RowBounds(a, row), kTargetFrame);
      } else {
        int row;
        if (p.v >= a->listRect.bottom)
          row = a->lastRow >= a->lastRowIndex ? a->lastRowIndex + 1 : a->lastRow;
        else
          row = std::min(a->firstRow + std::max(0, (p.v - a->listRect.top) / rowHeight), a->lastRowIndex + 1);
        a->dropRow = int16_t(std::max(row, 0));
        // The triangle points at the gap the row would go to.
        int16_t x = int16_t(a->listRect.left - FocusFrameInset(a));
        int16_t y = int16_t(std::min(a->listRect.top + (row - a->firstRow) * rowHeight, int(a->listRect.bottom)));
        TriangleRegion(rgn, {y, x}, {int16_t(y + kTriangle), int16_t(x - kTriangle)},
                       {int16_t(y - kTriangle), int16_t(x - kTriangle)});
      }
      break;
    case kDragColumns: {
      if (a->lastColumn < 0) break;
      int column = TargetColumn(a, p.h);
      int lastRight = ShownRightEdge(a, a->lastColumn);
      int x;
      if (p.h < lastRight) {
        a->dropColumn = int16_t(column);
        x = a->columnEdge[column];
      } else {
        a->dropColumn = int16_t(a->lastColumnIndex + 1);
        x = lastRight - 1;
      }
      if (a->columnDividerPatternSet) ++x;
      x = std::min<int>(x, a->listRect.right);
      int y = a->headerRect.top - FocusFrameInset(a);
      if (((x + y) & 1) == 0) --x;
      TriangleRegion(rgn, {int16_t(y), int16_t(x)}, {int16_t(y - kTriangle), int16_t(x + kTriangle)},
                     {int16_t(y - kTriangle), int16_t(x - kTriangle)});
      break;
    }
    case kDragCells: {
      if (a->lastColumn < 0) break;
      int row = TargetRow(a, p.v), column = TargetColumn(a, p.h);
      a->dropRow = int16_t(std::max(row, 0));
      a->dropColumn = int16_t(column);
      if (row < 0) break;
      Rect cell = RowBounds(a, row);
      cell.left = a->columnEdge[column];
      cell.right = int16_t(std::min<int>(ShownRightEdge(a, column), a->listRect.right));
      FrameRegion(rgn, cell, kTargetFrame);
      break;
    }
    default:
      break;
  }
}

// The feedback is painted and painted away alike: exclusive-or with the
// 50 % grey pattern.
void PaintFeedback(RgnHandle rgn) {
  PenNormal();
  PenMode(patXor);
  PenPat(&kGrayPat);
  PaintRgn(rgn);
  PenNormal();
}

void RemoveFeedback(AreaRecord* a, bool freeRegion) {
  if (a->dropFeedbackShown && a->dropFeedbackRegion) PaintFeedback(a->dropFeedbackRegion);
  a->dropFeedbackShown = 0;
  if (freeRegion && a->dropFeedbackRegion) {
    DisposeRgn(a->dropFeedbackRegion);
    a->dropFeedbackRegion = 0;
  }
}

bool AreaLaidOut(const AreaRecord* a) {
  return a->areaReady && !a->reinitPending && !a->layoutPending && !a->windowResized;
}

// Message 3 for one accepting area: the feedback follows the pointer inside
// the list grown by the scroll margin, and the list scrolls one row or
// column per message while the pointer is in the margin.
void FollowPointer(AreaRecord* a, Point p) {
  const int top = a->dropKind == kDragColumns ? a->headerRect.top : a->listRect.top;
  Rect sensitive = a->listRect;
  sensitive.top = int16_t(top);
  InsetRect(&sensitive, int16_t(-a->scrollAreaSize), int16_t(-a->scrollAreaSize));
  if (!AreaLaidOut(a) || !PtInRect(p, &sensitive)) {
    RemoveFeedback(a, false);
    return;
  }
  if (!a->dropFeedbackRegion) a->dropFeedbackRegion = NewRgn();
  int rows = 0, columns = 0;
  if (p.v < top && a->vScrollValue != 0) rows = -1;
  else if (p.v >= a->listRect.bottom && a->vScrollValue < a->vScrollMax) rows = 1;
  if (p.h < a->listRect.left && a->hScrollValue != 0) columns = -1;
  else if (p.h >= a->listRect.right && a->hScrollValue < a->hScrollMax) columns = 1;
  RgnHandle next = NewRgn();
  FeedbackRegion(a, next, p);
  if (a->dropFeedbackShown && (rows || columns || !EqualRgn(next, a->dropFeedbackRegion))) RemoveFeedback(a, false);
  if (rows || columns) {
    {
      ArraysLock lock(a);
      PaintScope scope;
      ScrollBy(a, columns, rows);
    }
    a = CurrentArea();
    FeedbackRegion(a, next, p);
  }
  if (!a->dropFeedbackShown) {
    CopyRgn(next, a->dropFeedbackRegion);
    PaintFeedback(a->dropFeedbackRegion);
    a->dropFeedbackShown = 1;
  }
  DisposeRgn(next);
}

}  // namespace

Rect RowBounds(const AreaRecord* a, int row) {
  int top = a->listRect.top + (row - a->firstRow) * a->rowHeight;
  return {int16_t(top), a->listRect.left, int16_t(top + a->rowHeight), a->listRect.right};
}

int ShownRightEdge(const AreaRecord* a, int column) {
  int next = NextShownColumn(a, column);
  return next >= 0 ? a->columnEdge[next] : a->columnEdge[column + 1];
}

int FocusFrameInset(const AreaRecord* a) {
  if (a->hasFocus && a->areaSelectedMode > 0) {
    if (a->areaSelectedMode == 1) return 2;
    return a->areaSelectedMode <= 3 ? 4 : 0;
  }
  return a->useModernLook ? 2 : 1;
}

void TrackDragOverGrids(int16_t message, void* window, const void* drag) {
  WindowScope scope(window);
  if (!scope.ok()) return;
  const Offer offer = ReadOffer(drag);
  const Point p = MouseInPort();
  bool claimed = false;  // an area of the window shows the feedback
  ForEachGridArea(window, [&](AreaRecord* a, Handle) {
    switch (message) {
      case kDragEnterWindow:
        RemoveFeedback(a, true);
        a->dropKind = AcceptedDropKind(a, offer.codes, offer.count);
        break;
      case kDragInWindow:
        if (!a->dropKind) break;
        if (claimed) {
          RemoveFeedback(a, false);
        } else {
          FollowPointer(a, p);
          claimed = CurrentArea()->dropFeedbackShown != 0;
        }
        break;
      case kDragLeaveWindow:
        if (a->dropKind) RemoveFeedback(a, true);
        break;
      default:
        break;
    }
    return false;
  });
}

int16_t ReceiveDropOnGrids(void* window, const void* drag) {
  int16_t answer = kDragNotAccepted;
  ForEachGridArea(window, [&](AreaRecord* a, Handle h) {
    if (!a->dropKind || !a->dropFeedbackShown) return false;
    if (Accept(drag, h, a->hostParameter91)) {
      answer = 0;
      // A drop on the dragging area itself is reported by the drag.
      if (h != DraggingArea()) {
        static const int16_t kEvents[] = {kPendingNone, kPendingRowsMoved, kPendingColumnMoved, kPendingCellMoved};
        a->pendingEvent = kEvents[a->dropKind];
        PostCommandKey(a);
      }
    }
    return true;
  });
  return answer;
}

void TrackDragOverDropAreas(int16_t message, void* window, const void* drag) {
  WindowScope scope(window);
  if (!scope.ok()) return;
  const Offer offer = ReadOffer(drag);
  const Point p = MouseInPort();
  ForEachDropArea(window, [&](DropAreaRecord* r, Handle) {
    if (message == kDragEnterWindow) {
      r->acceptable = DragCodesMatch(r->codes, offer.codes, offer.count) ? 1 : 0;
      r->highlighted = 0;
    } else if (message == kDragInWindow && r->acceptable) {
      int16_t inside = PtInRect(p, &r->rect) ? 1 : 0;
      if (inside != r->highlighted) {
        InvertRect(&r->rect);
        r->highlighted = inside;
      }
    } else if (message == kDragLeaveWindow && r->highlighted) {
      InvertRect(&r->rect);
      r->highlighted = 0;
    }
    return false;
  });
}

int16_t ReceiveDropOnDropAreas(void* window, const void* drag) {
  int16_t answer = kDragNotAccepted;
  ForEachDropArea(window, [&](DropAreaRecord* r, Handle h) {
    if (!r->acceptable || !r->highlighted) return false;
    if (Accept(drag, h, r->hostValue)) answer = 0;
    return true;
  });
  return answer;
}

}  // namespace gridora
