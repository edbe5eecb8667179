// Drags arriving over a window (see drop_targets.h).
#include "gridora/input/drop_targets.h"

#include <algorithm>
#include <optional>

#include "gridora/input/drag_codes.h"
#include "gridora/input/drag_drop.h"
#include "gridora/input/gap_marks.h"
#include "gridora/paint/paint.h"
#include "gridora/paint/tracking.h"
#include "gridora/records/area_registry.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/reports.h"
#include "gridora/select/row_selection.h"
#include "host/plugin_abi.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"
#include "w4d_drag/w4d_drag.h"

namespace gridora {
namespace {

constexpr int kTargetFrame = 2;  // width of the frame around a target row or cell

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
// length of a handler (nothing for a window that is gone).
class WindowScope {
 public:
  explicit WindowScope(void* window) : ok_(window && IsWindow(static_cast<WindowPtr>(window))) {
    if (ok_) port_.emplace(static_cast<GrafPtr>(window));
  }
  bool ok() const { return ok_; }

 private:
  bool ok_;
  std::optional<WholePortScope> port_;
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
    AreaFocus focus(h);
    if (f(CurrentArea(), h)) return;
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

// The target row of a drop on rows rather than gaps: the row under the
// pointer, the last one shown below the list, the first above it.
int TargetRow(const AreaRecord* a, int v) {
  int row = RowAtPoint(a, v);
  if (row == kBelowList) row = a->lastRow;
  else if (row == kAboveList) row = a->firstRow;
  return std::min<int>(row, a->lastRowIndex);
}

// The feedback for the pointer at p, and where a drop there would land.
void FeedbackRegion(AreaRecord* a, RgnHandle rgn, Point p) {
  SetEmptyRgn(rgn);
  switch (a->dropKind) {
    case kDragRows:
      if (a->rowDragHighlight) {
        int row = TargetRow(a, p.v);
        a->dropRow = int16_t(std::max(row, 0));
        if (row >= 0) AddFrame(rgn, RowBounds(a, row), kTargetFrame);
      } else {
        int gap = RowGapAt(a, p.v);
        a->dropRow = int16_t(std::max(gap, 0));
        AddRowGapMark(rgn, a, gap);
      }
      break;
    case kDragColumns:
      if (a->lastColumn < 0) break;
      a->dropColumn = int16_t(ColumnGapAt(a, p.h));
      AddColumnGapMark(rgn, a, a->dropColumn);
      break;
    case kDragCells: {
      if (a->lastColumn < 0) break;
      int row = TargetRow(a, p.v), column = ColumnGapAt(a, p.h);
      column = std::min<int>(column, a->lastColumn);
      a->dropRow = int16_t(std::max(row, 0));
      a->dropColumn = int16_t(column);
      if (row < 0) break;
      Rect cell = RowBounds(a, row);
      cell.left = a->columnEdge[column];
      cell.right = int16_t(std::min<int>(ShownRightEdge(a, column), a->listRect.right));
      AddFrame(rgn, cell, kTargetFrame);
      break;
    }
    default: break;
  }
}

void RemoveFeedback(AreaRecord* a, bool freeRegion) {
  if (a->dropFeedbackShown && a->dropFeedbackRegion) PaintMarks(a->dropFeedbackRegion);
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
    PaintMarks(a->dropFeedbackRegion);
    a->dropFeedbackShown = 1;
  }
  DisposeRgn(next);
}

}  // namespace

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
      default: break;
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
        ReportUserEvent(a, kEvents[a->dropKind]);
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
