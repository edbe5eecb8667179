/*
 * Carries out row and column moves the user drags. RowMoveClick decides from the modifiers whether
 * a list click is a move. MoveRowByDrag and MoveColumnByDrag follow the pointer through TrackMove
 * and turn a drop on the own area into a target index. MoveRowWithin and MoveColumnWithin then
 * move the data through MoveRowData and MoveColumnData. Every drop that gets that far stores
 * source, target and receiving area in the area record and reports it; the two getter commands
 * read these back 1-based. The area pointer is fetched again with CurrentArea after calls that run
 * other code.
 */
#include "gridora/input/moves.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "gridora/input/move_tracking.h"
#include "gridora/layout/layout.h"
#include "gridora/paint/paint.h"
#include "gridora/records/area_window.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/cursors.h"
#include "gridora/records/field_window.h"
#include "gridora/records/reports.h"
#include "gridora/select/cell_selection.h"
#include "gridora/select/row_selection.h"
#include "gridora/select/sort.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

constexpr int16_t kWatchCursor = 4;
// Only these three modifiers are compared; any other modifier bits in the event are masked out.
constexpr uint16_t kMoveModifiers = cmdKey | shiftKey | optionKey;

// Feedback style of a move mode: 1 within the area, 2 onto another area,
// 3 both (values beyond 3 act as 3).
int MoveStyle(int mode) { return std::clamp(mode, 1, 3); }

// Where column c lands when column `from` moves to `to`.
int MovedPosition(int c, int from, int to) {
  // Example: from 1 to 3 maps column 1 to 3, 2 to 1 and 3 to 2, and leaves 0 and 4 where they are.
  if (c == from) return to;
  if (from < to && c > from && c <= to) return c - 1;
  if (to < from && c >= to && c < from) return c + 1;
  return c;
}

// Moves element `from` to `to` and shifts the ones between by one toward `from`, matching
// MovedPosition; {a,b,c,d} from 0 to 2 becomes {b,c,a,d}.
template <class T>
void MoveItem(T* items, int from, int to) {
  if (from < to) std::rotate(items + from, items + from + 1, items + to + 1);
  else std::rotate(items + to, items + from, items + from + 1);
}

// The overrides of cells name their column; they follow the moved columns.
void MoveCellAttributeColumns(AreaRecord* a, int from, int to) {
  // Each row's list has a 2-byte head before its CellEntry records, and the int16 at the start of
  // each record is the column it names.
  constexpr int kListHead = 2;
  for (int r = 0, rows = CellTableRows(a); r < rows; ++r) {
    Handle list = CellRowList(a, r);
    if (!list) continue;
    char* p = DerefHandle(list);
    for (int k = 0, n = CellListCount(list); k < n; ++k) {
      int at = kListHead + k * int(sizeof(CellEntry));
      PutField<int16_t>(p, at, int16_t(MovedPosition(GetField<int16_t>(p, at), from, to)));
    }
  }
}

}  // namespace

bool RowMoveClick(AreaRecord* a, const EventRecord& ev, int row) {
  uint16_t mods = ev.modifiers & kMoveModifiers;
  // A rowMoveMode of 0 or below never starts a move.
  bool move = (a->rowMoveMode >= 1 && a->rowMoveMode <= 3 && mods == optionKey) || (a->rowMoveMode > 3 && mods == 0);
  if (!move) return false;
  SelectRow(a, row, ev, true);
  MoveRowByDrag(CurrentArea(), ev, &row);
  // The row is selected again in the current area; `row` holds the new index only when the data
  // moved within the area.
  SelectRow(CurrentArea(), row, ev, true);
  return true;
}

void MoveRowByDrag(AreaRecord* a, const EventRecord& ev, int* row) {
  const int source = *row;
  // Modes 4 to 6 give styles 1 to 3 (5 gives 2), and anything higher gives 3.
  const int style = MoveStyle(a->rowMoveMode > 3 ? a->rowMoveMode - 3 : a->rowMoveMode);
  MoveDrop drop = TrackMove(a, MoveWhat::kRow, style, source, ev.where);
  a = CurrentArea();
  int target = drop.index;
  // A release outside any area records nothing, so the getters keep answering the previous move.
  if (drop.where == MoveDrop::kNowhere) return;
  if (drop.where == MoveDrop::kOwnArea) {
    // drop.index is a gap, so the row just past the source is one less once the source leaves;
    // source 2 dropped at gap 5 gives target 4, and gaps 2 and 3 both give 2 and end here.
    target = std::min(target, a->lastRow + 1);
    if (source < target) --target;
    if (target == source) return;
    // In field mode the rows stay where they are; the move is only recorded and reported, and *row
    // is not changed.
    if (!a->fieldModeInfo) {
      bool moved = MoveRowWithin(a, source, target);
      a = CurrentArea();
      if (!moved) return;
      *row = target;
    }
  }
  // Drops on another grid or a drop area reach this point with the gap index unadjusted as the
  // target.
  a->movedRowSource = int16_t(source);
  a->movedRowTarget = int16_t(target);
  a->movedRowArea = drop.area;
  ReportAfterClick(a, kPendingRowsMoved);
}

void MoveColumnByDrag(AreaRecord* a, int style, Point start, int column) {
  if (column < 0 || column >= a->columnCount) return;
  MoveDrop drop = TrackMove(a, MoveWhat::kColumn, MoveStyle(style), column, start);
  a = CurrentArea();
  int target = drop.index;
  if (drop.where == MoveDrop::kNowhere) return;
  if (drop.where == MoveDrop::kOwnArea) {
    // The same gap arithmetic as for rows; unlike a row, a column moves in field mode too.
    target = std::min(target, a->lastColumn + 1);
    if (column < target) --target;
    if (target == column) return;
    MoveColumnWithin(a, column, target);
    a = CurrentArea();
  }
  a->movedColumnSource = int16_t(column);
  a->movedColumnTarget = int16_t(target);
  a->movedColumnArea = drop.area;
  ReportUserEvent(a, kPendingColumnMoved);
}

bool MoveRowWithin(AreaRecord* a, int from, int to) {
  EntryGivesWay(a, false);  // a drop can come while an entry is open
  a = CurrentArea();
  SetPluginCursor(kWatchCursor);
  bool moved;
  {
    // The arrays stay locked only while the data moves; the cursor reset and the redraw come after
    // the lock is released.
    ArraysLock arrays(a);
    moved = MoveRowData(CurrentArea(), from, to);
  }
  SetArrowCursor();
  a = CurrentArea();
  if (moved) InvalidateRect(a, &a->listRect);
  return moved;
}

void MoveColumnWithin(AreaRecord* a, int from, int to) {
  EntryGivesWay(a, false);
  a = CurrentArea();
  SetPluginCursor(kWatchCursor);
  // Cell coordinates would name other columns after the move, so mode 1 forgets the current cell,
  // and mode 2 also clears the selection and resets the anchor to 0,0.
  if (a->cellSelectionMode == 1) {
    a->currentCellRow = a->currentCellColumn = -1;
  } else if (a->cellSelectionMode == 2) {
    ClearCellSelection(a, false);
    a->currentCellRow = a->currentCellColumn = -1;
    a->anchorCellRow = a->anchorCellColumn = 0;
  }
  MoveColumnData(a, from, to);
  SetArrowCursor();
  a = CurrentArea();
  InvalidateRect(a, &a->areaRect);
}

bool MoveRowData(AreaRecord* a, int from, int to) {
  const int rows = a->rowCount;
  if (from < 0 || to < 0 || from >= rows || to >= rows) return false;
  if (from == to) return true;
  // Elements count from 1: row r is element r + 1.
  std::vector<int32_t> order(size_t(rows) + 1);
  std::iota(order.begin(), order.end(), 0);
  MoveItem(order.data(), from + 1, to + 1);
  return PermuteRows(a, order);
}

void MoveColumnData(AreaRecord* a, int from, int to) {
  const int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  // Bounds use TotalColumns, not columnCount, and nothing is marked changed when the move is out
  // of range or does nothing.
  if (!cols || from < 0 || to < 0 || from >= total || to >= total || from == to) return;
  ColumnsChanged(a);
  MoveItem(cols, from, to);
  MoveItem(ColumnArrays(a), from, to);
  // The field entries move only when both positions are among the fields.
  if (FieldModeInfo* info = FieldInfoOf(a); info && from < info->fieldCount && to < info->fieldCount)
    MoveItem(FieldEntries(a), from, to);
  MoveCellAttributeColumns(a, from, to);
  // Keys are signed 1-based column numbers, and a zero ends the list; key -3 (column 2) with from
  // 2 and to 0 becomes -1.
  for (int16_t& key : a->sortOrder) {
    if (!key) break;
    int moved = MovedPosition(std::abs(key) - 1, from, to) + 1;
    key = int16_t(key < 0 ? -moved : moved);
  }
  // A negative indicator means none and is left alone.
  if (a->sortIndicatorColumn >= 0) a->sortIndicatorColumn = int16_t(MovedPosition(a->sortIndicatorColumn, from, to));
  // The edges around the moved span stay; the ones inside follow the widths.
  // Moves never cross the lock line, so no column of the span is scrolled out.
  if (std::max(from, to) < a->columnCount) {
    for (int i = std::min(from, to), hi = std::max(from, to); i <= hi; ++i)
      a->columnEdge[i + 1] = int16_t(a->columnEdge[i] + cols[i].width);
    // The span's edges changed, so the last visible column is found again.
    a->lastColumn = int16_t(LastVisibleColumn(a));
  }
}

void GetRowMoveCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Source and target are stored 0-based and answered 1-based in parameters 1 and 2, and the area
  // handle goes as a 32-bit value in parameter 3.
  p.SetInt(1, int16_t(a->movedRowSource + 1));
  p.SetInt(2, int16_t(a->movedRowTarget + 1));
  p.SetLong(3, int32_t(a->movedRowArea));
}

void GetColumnMoveCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetInt(1, int16_t(a->movedColumnSource + 1));
  p.SetInt(2, int16_t(a->movedColumnTarget + 1));
  p.SetLong(3, int32_t(a->movedColumnArea));
}

}  // namespace gridora
