#include "gridora/input/header_clicks.h"

#include <algorithm>
#include <cstdlib>

#include "gridora/input/drag_codes.h"
#include "gridora/input/drag_drop.h"
#include "gridora/input/moves.h"
#include "gridora/layout/layout.h"
#include "gridora/paint/paint.h"
#include "gridora/paint/tracking.h"
#include "gridora/records/area_window.h"
#include "gridora/records/cursors.h"
#include "gridora/records/field_window.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/reports.h"
#include "gridora/select/row_selection.h"
#include "gridora/select/sort.h"
#include "gridora/select/sort_editor.h"
#include "platform/graphics/quickdraw.h"

namespace gridora {
namespace {

constexpr int kDividerSlop = 2;     // pixels either side of a divider that grab it
constexpr int kMinColumnWidth = 3;  // a resized column keeps at least this
constexpr int kLockedReserve = 60;  // left for the scrolling part when a locked column widens
constexpr int kResizeSlop = 30;     // how far beyond the limits a resize may end and still count
constexpr int kSortBoxTarget = -1;  // the sort direction box in upperRightBox
constexpr uint8_t kTextFieldType = 2;

// The column a header click at h is on: the rightmost shown column whose
// left edge + 2 lies left of h.
int HeaderColumnAt(const AreaRecord* a, int h) {
  for (int i = a->lastColumn; i >= a->firstColumn && i >= 0; --i)
    if (!a->scrolledOut[i] && a->columnEdge[i] + kDividerSlop < h) return i;
  return a->firstColumn;
}

void InvalidateHeader(AreaRecord* a) {
  Rect r = a->headerRect;
  if (!EmptyRect(&a->upperRightBox)) UnionRect(&r, &a->upperRightBox, &r);
  InvalidateRect(a, &r);
}

// A divider drag: the column's right edge follows the pointer as a grey
// outline from the header's top to the footer's bottom.
void ResizeColumn(AreaRecord* a, int column, Point start) {
  int left = a->columnEdge[column], right = ShownRightEdge(a, column);
  int listWidth = a->listRect.right - a->listRect.left;
  int maxRight = column < a->lockedColumns
                     ? right + a->listRect.right - a->columnEdge[a->firstScrollColumn] - kLockedReserve
                     : std::min(left + listWidth - 20, a->listRect.right - 1);
  Rect outline = {a->headerRect.top, int16_t(right - 1), a->footerRect.bottom, int16_t(right + 1)};
  Rect limit = {a->headerRect.top, int16_t(left + kMinColumnWidth), a->footerRect.bottom,
                int16_t(std::max(maxRight, left + kMinColumnWidth + 1))};
  Rect slop = limit;
  InsetRect(&slop, -kResizeSlop, -kResizeSlop);
  int16_t dh = DragOutlineHorizontally(outline, start, limit, slop);
  a = CurrentArea();
  if (dh == 0 || dh == kOutsideSlop) return;
  // The pointer limits leave the divider a pixel or two of play; the width
  // itself never goes below the minimum.
  int width = Columns(a)[column].width;
  int delta = std::max<int>(dh, kMinColumnWidth - width);
  if (delta == 0) return;
  ChangeColumnWidth(a, column, delta);
  ReportUserEvent(CurrentArea(), kPendingColumnResized);
}

// Whether a column may be sorted by a header click: not pictures, and in
// field mode only fields the area's rules allow.
bool HeaderSortable(AreaRecord* a, int column) {
  if (column < 0 || column >= a->columnCount) return false;
  if (ColumnArrays(a)[column].kind == kTypePictureArray) return false;
  if (!a->fieldModeInfo) return true;
  const FieldModeInfo* info = FieldInfoOf(a);
  if (!info || column >= info->fieldCount) return false;
  const FieldEntry& e = FieldEntries(a)[column];
  if (e.type == kTextFieldType) return false;
  if (e.table != a->mainTable && a->allowUserSort != 2) return false;
  if (a->allowUserSort == 3 && !e.indexed) return false;
  return true;
}

// The first sort key a header click asks for: the box flips the current
// direction; a column sorts ascending, or in the current direction when the
// direction box is shown; option reverses either.
void SortByHeader(AreaRecord* a, int target, uint16_t mods) {
  int column = target == kSortBoxTarget ? a->sortIndicatorColumn : target;
  if (!HeaderSortable(a, column)) return;
  int key;
  if (target == kSortBoxTarget) {
    key = -a->sortOrder[0];
  } else {
    key = column + 1;
    if (a->showSortDirIndicator && !EmptyRect(&a->upperRightBox) && a->sortOrder[0] < 0) key = -key;
  }
  if (mods & optionKey) key = -key;
  a->sortOrder[0] = int16_t(key);
  if (target != kSortBoxTarget) a->sortOrder[1] = 0;
  if (a->allowUserSort == 2) {
    a->sortIndicatorColumn = int16_t(column);
    InvalidateHeader(a);
  } else {
    a = SortAreaLocked(a);
    InvalidateRect(a, &a->areaRect);
  }
  ReportUserEvent(CurrentArea(), kPendingHeaderSort);
}

}  // namespace

void HeaderClick(AreaRecord* a, const EventRecord& ev) {
  Point p = ev.where;
  int target;
  if (PtInRect(p, &a->headerRect)) {
    target = HeaderColumnAt(a, p.h);
  } else {
    if (!a->showSortDirIndicator || a->sortIndicatorColumn < 0) return;
    target = kSortBoxTarget;
  }
  if (target >= 0 && target != a->lastColumnIndex && std::abs(p.h - ShownRightEdge(a, target)) <= kDividerSlop) {
    if (a->columnResize) ResizeColumn(a, target, p);
    return;
  }
  SetArrowCursor();
  if (a->sortEditor && (ev.modifiers & cmdKey)) {
    if (RunSortEditorDialog(a)) {
      a = CurrentArea();
      InvalidateRect(a, &a->areaRect);
      ReportUserEvent(a, kPendingEditorSort);
    }
    return;
  }
  if (target >= a->columnCount) return;
  if (a->allowUserSort < 1 || a->allowUserSort > 3) {
    // With no user sort a press drags the column when the area has column
    // drag codes, else moves it when column moves are on.
    if (target >= 0 && !ColumnDragClick(a, target, ev) && CurrentArea()->columnMoveMode > 0)
      MoveColumnByDrag(CurrentArea(), CurrentArea()->columnMoveMode, p, target);
    return;
  }
  Rect cell = a->upperRightBox;
  if (target >= 0) {
    int right = target == a->lastColumn ? a->listRect.right : ShownRightEdge(a, target);
    cell = {a->headerRect.top, a->columnEdge[target], a->headerRect.bottom, int16_t(right)};
  }
  // Leaving the header cell by far turns the click into a column drag, or
  // else a column move, when the area does either; the sort is then
  // dropped. Otherwise the press stays a button that sorts when released
  // inside the cell.
  Rect escape = cell;
  InsetRect(&escape, -20, -30);
  const bool escapes = target >= 0 && (OffersDrag(a, kDragColumns) || a->columnMoveMode > 0);
  Tracked tracked = TrackAsButton(cell, escapes ? &escape : nullptr);
  if (tracked == Tracked::kLeft) {
    if (!ColumnDragClick(CurrentArea(), target, ev) && CurrentArea()->columnMoveMode > 0)
      MoveColumnByDrag(CurrentArea(), CurrentArea()->columnMoveMode, p, target);
    return;
  }
  if (tracked != Tracked::kInside) return;
  SortByHeader(CurrentArea(), target, ev.modifiers);
}

void PixelWidthClick(AreaRecord* a, const EventRecord&) {
  if (!a->displayPixelWidth) return;
  if (TrackAsButton(a->lowerRightBox, nullptr) != Tracked::kInside) return;
  a = CurrentArea();
  a->pixelWidthShown = a->pixelWidthShown ? 0 : 1;
  InvalidateHeader(a);
}

bool HeaderResizeCursor(AreaRecord* a, Point where) {
  if (PtInRect(where, &a->headerRect)) {
    for (int i = a->firstColumn + 1; i <= a->lastColumn; ++i)
      if (!a->scrolledOut[i] && std::abs(where.h - a->columnEdge[i]) <= kDividerSlop) {
        if (PluginGlobals* g = Globals()) SetPluginCursor(g->cursorId);
        return true;
      }
  }
  SetArrowCursor();
  return false;
}

void ChangeColumnWidth(AreaRecord* a, int column, int delta) {
  ColumnRecord& c = Columns(a)[column];
  c.width = int16_t(c.width + delta);
  ShiftColumnEdges(a, column + 1, delta);
  a->lastColumn = int16_t(LastVisibleColumn(a));
  InvalidateRect(a, &a->areaRect);
  if (column < a->lockedColumns && a->hScrollBar) {
    PlaceLockBox(a);
    a = CurrentArea();
  } else {
    SetScrollMax(a, false, int16_t(HorizontalScrollMax(a)));
  }
  if (a->hScrollValue > a->hScrollMax) ScrollBy(a, a->hScrollMax - a->hScrollValue, 0);
}

}  // namespace gridora
