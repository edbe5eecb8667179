#include "gridora/input/clicks.h"

#include <cstdlib>

#include "gridora/input/cell_entry.h"
#include "gridora/input/drag_drop.h"
#include "gridora/input/entry_popup.h"
#include "gridora/input/keyboard.h"
#include "gridora/input/moves.h"
#include "gridora/input/popup_choice.h"
#include "gridora/input/scroll_bars.h"
#include "gridora/paint/paint.h"
#include "gridora/paint/tracking.h"
#include "gridora/records/reports.h"
#include "gridora/select/cell_selection.h"
#include "gridora/select/row_selection.h"
#include "platform/controls/controls.h"

namespace gridora {
namespace {

// A click on a cell in modes 1 and 2, followed while the button stays down;
// a press on a selected cell may start dragging the cells instead.
void CellClick(AreaRecord* a, int column, int row, const EventRecord& ev) {
  if (a->cellSelectionMode == 2 && !SyncCellSelection(a)) return;
  a = CurrentArea();
  PaintScope scope;  // keeps the colours
  ClipRect(&a->listRect);
  BeginCellClick(a, column, row, ev.modifiers);
  if (CellDragClick(a, column, row, ev)) return;
  a = CurrentArea();
  while (StillDown()) {
    int c = 0, r = 0;
    CellUnderPointer(a, MouseInPort(), &c, &r);
    a = CurrentArea();
    ClipRect(&a->listRect);
    DragCellSelectionTo(a, c, r);
  }
}

constexpr int kDoubleClickSlop = 4;

bool IsDoubleClick(const AreaRecord* a, const EventRecord& ev) {
  return GetDblTime() >= uint32_t(ev.when - uint32_t(a->lastClickTime)) &&
         std::abs(ev.where.h - a->lastClickH) <= kDoubleClickSlop &&
         std::abs(ev.where.v - a->lastClickV) <= kDoubleClickSlop;
}

// Whether the modifiers open an entry by the pointer (entryTrigger).
bool OpensEntry(const AreaRecord* a, bool doubleClick, uint16_t mods) {
  switch (a->entryTrigger) {
    case 1: return true;
    case 2: return doubleClick;
    case 3: return doubleClick && (mods & cmdKey);
    case 4: return doubleClick && (mods & shiftKey);
    case 5: return doubleClick && (mods & optionKey);
    case 6: return doubleClick && (mods & controlKey);
    default: return false;
  }
}

void ReportClick(AreaRecord* a, bool doubleClick, uint16_t mods) {
  if (!doubleClick) {
    if (a->clickReporting == 1) {
      a->pendingEvent = kPendingSingleClick;
      if (a->entryTrigger == 0) PostCommandKey(a);
    } else if (a->clickReporting == 2) {
      a->pendingEvent = kPendingSingleClick;  // the idle handler reports it
    }
  } else if (a->clickReporting == 2 && !(mods & (cmdKey | shiftKey)) && !((mods & optionKey) && a->rowMoveMode)) {
    a->pendingEvent = kPendingDoubleClick;
    PostCommandKey(a);
  }
}

// After the click's row is selected, the pointer is followed while the
// button stays down: a row under it is selected (none in the empty part of
// the list below the last row), and beyond the list the selection moves one
// row or the list one column per step.
void FollowRows(AreaRecord* a, const EventRecord& ev) {
  while (StillDown()) {
    a = CurrentArea();
    const Point p = MouseInPort();
    const Rect& list = a->listRect;
    if (PtInRect(p, &list)) {
      int row = (p.v - list.top) / std::max<int>(a->rowHeight, 1) + a->firstRow;
      if (row <= a->lastRowIndex) SelectRow(a, row, ev, false);
    } else if (p.h < list.left) {
      if (a->hScrollValue != 0) ScrollBy(a, -1, 0);
    } else if (p.v < list.top) {
      if (a->currentRow > 0) SelectRow(a, a->currentRow - 1, ev, false);
    } else if (p.h >= list.right) {
      if (a->hScrollValue != a->hScrollMax) ScrollBy(a, 1, 0);
    } else if (a->currentRow != a->lastRowIndex) {
      SelectRow(a, a->currentRow + 1, ev, false);
    }
  }
}

void MouseInList(AreaRecord* a, const EventRecord& ev) {
  Point p = ev.where;
  ControlHandle control = 0;
  if (a->window && FindControl(p, a->window, &control) && (control == a->vScrollBar || control == a->hScrollBar)) {
    ScrollBarClick(a, control, p);
    return;
  }
  if (p.h >= a->listRect.right || p.v >= a->listRect.bottom || p.h < a->listRect.left || p.v < a->listRect.top)
    return;
  int row = (p.v - a->listRect.top) / std::max<int>(a->rowHeight, 1) + a->firstRow;
  if (row > a->lastRowIndex) return;  // under the last row
  int column = ColumnAtPoint(a, p.h);
  if (column < 0) column = a->firstColumn;
  a->clickedColumn = int16_t(column);
  bool doubleClick = IsDoubleClick(a, ev);
  a->lastClickTime = int32_t(ev.when);
  a->lastClickV = p.v;
  a->lastClickH = p.h;
  if (!EndEntry(a, kEntryClick)) return;
  a = CurrentArea();
  if (InPopupZone(a, column, p.h)) {
    PopupChoice(a, column, row, p, true);
    return;
  }
  // An entry opened by the pointer takes the click: no selection, no report.
  if (OpensEntry(a, doubleClick, ev.modifiers)) {
    OpenEntryAt(a, row, column, ev);
    return;
  }
  ReportClick(a, doubleClick, ev.modifiers);
  if (a->cellSelectionMode) {
    CellClick(a, column, row, ev);
    return;
  }
  if (RowDragClick(a, row, ev)) return;
  if (RowMoveClick(a, ev, row)) return;
  SelectRow(a, row, ev, true);
  FollowRows(CurrentArea(), ev);
}

}  // namespace

void ColumnLockDrag(AreaRecord* a, const EventRecord& ev) {
  if (a->allowColumnLock) TrackLockDivider(a, ev.where);
}

void ListClick(AreaRecord* a, EventRecord& ev) {
  if (ev.what == keyDown || ev.what == autoKey) HandleListKey(a, ev);
  else if (ev.what == mouseDown) MouseInList(a, ev);
}

}  // namespace gridora
