// Drags out of a grid area (see drag_drop.h).
#include "gridora/input/drag_drop.h"

#include <algorithm>
#include <cstring>

#include "gridora/drag_library/drag_library.h"
#include "gridora/input/drag_codes.h"
#include "gridora/input/gap_marks.h"
#include "gridora/input/moves.h"
#include "gridora/paint/paint.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/reports.h"
#include "gridora/select/row_selection.h"
#include "host/plugin_abi.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/windows/windows.h"

namespace gridora {
namespace {

constexpr int kDefaultScrollAreaSize = 30;
constexpr uint16_t kDragModifiers = cmdKey | shiftKey | optionKey;

Handle gDragging = 0;

bool DragModifiers(const AreaRecord* a, uint16_t modifiers) {
  uint16_t held = modifiers & kDragModifiers;
  return a->dragWithOptionKey ? held == optionKey : held == 0;
}

Rect RowOutline(const AreaRecord* a, int row) {
  Rect r = RowBounds(a, row);
  if (a->rowDividerPatternSet || a->multiRowDrag) r.bottom = int16_t(r.bottom - 1);
  return r;
}

// A column's left and right edges as dragged: one pixel right with a column
// divider pattern, the right edge one short of the next column's and never
// past the list.
void ColumnOutlineEdges(const AreaRecord* a, int column, int16_t* left, int16_t* right) {
  int l = a->columnEdge[column], r = ShownRightEdge(a, column) - 1;
  if (a->columnDividerPatternSet) {
    ++l;
    ++r;
  }
  *left = int16_t(l);
  *right = int16_t(std::min<int>(r, a->listRect.right));
}

enum class DragOutcome { kNoDrag, kNotTaken, kTaken };

// Runs the library's drag of a kind's codes with `outline` (local, freed
// here) from the click. kNoDrag when the pointer never moved with the button
// down (the click stays a click); kTaken when the drag ended normally and an
// area took it: the area records the taker (*taker: its handle).
DragOutcome TrackDrag(AreaRecord* a, const EventRecord& ev, int kind, RgnHandle outline, Handle* taker) {
  if (a->window) SetPort(a->window);
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  Point global = {int16_t(ev.where.v + origin.v), int16_t(ev.where.h + origin.h)};
  if (!DragWaitMouseMoved(global)) {
    DisposeRgn(outline);
    return DragOutcome::kNoDrag;
  }
  // The drop result record the taker fills in, addressed by token.
  uint8_t result[kDropResultSize] = {};
  uint8_t data[kDragDataSize] = {};
  const uint32_t token = NewAddressToken(result);
  PutField<uint32_t>(data, kDragDataResult, token);
  DragCodeTable& codes = SourceCodes(a, kind);
  int16_t count = 0;
  while (count < kDragCodesPerSet && codes[count][0]) {
    std::memcpy(data + kDragDataCodes + 16 * count, codes[count], 16);
    ++count;
  }
  PutField<int16_t>(data, kDragDataCount, count);
  OffsetRgn(outline, origin.h, origin.v);
  EventRecord start = ev;
  start.where = global;
  const Handle outer = gDragging;
  gDragging = gCurrentArea.handle;
  const int16_t error = DragTrackDrag(data, &start, outline);
  gDragging = outer;
  ReleaseAddressToken(token);
  DisposeRgn(outline);
  *taker = GetField<uint32_t>(result, kDropResultArea);
  const int16_t value = GetField<int16_t>(result, kDropResultValue);
  if (error != 0 || *taker == 0 || value == 0) return DragOutcome::kNotTaken;
  a = CurrentArea();
  a->dragDestinationArea = *taker;
  a->dragDestinationValue = value;
  return DragOutcome::kTaken;
}

bool InColumnListDialog(const AreaRecord* a) {
  static const unsigned char kColumnList[] = "\x0Fgrd_column_list";
  const PluginGlobals* g = Globals();
  return g && g->dialogContext && std::memcmp(a->areaName, kColumnList, sizeof kColumnList - 1) == 0;
}

// Rows dropped on their own area move there (not in field mode, and not
// when a drop targets rows rather than the gaps between them). Answers
// whether the drop is reported: not when it lands where the row was.
bool DropRowOnItself(AreaRecord* a, int* row) {
  if (a->dropKind != kDragRows || a->multiRowDrag) return true;
  int source = *row;
  int target = std::min<int>(a->dropRow, a->lastRow + 1);
  if (InColumnListDialog(a)) {
    if (source == 0) return false;
    target = std::max(target, 1);
  }
  if (source < target && !a->rowDragHighlight) --target;
  if (target == source) return false;
  if (a->fieldModeInfo || a->rowDragHighlight) return true;
  // Another process may have taken rows away while the drag went on, and
  // then nothing moves.
  if (MoveRowWithin(a, source, target)) *row = target;
  return true;
}

// The same for a column, which moves with its width.
bool DropColumnOnItself(AreaRecord* a, int source) {
  if (a->dropKind != kDragColumns) return true;
  int target = std::min<int>(a->dropColumn, a->lastColumn + 1);
  if (source < target) --target;
  if (target == source) return false;
  if (source < a->columnCount && target < a->columnCount) MoveColumnWithin(a, source, target);
  return true;
}

}  // namespace

void InitDragOptions(AreaRecord* a) { a->scrollAreaSize = kDefaultScrollAreaSize; }

void ReleaseDragState(AreaRecord* a) {
  if (a->dropFeedbackRegion) DisposeRgn(a->dropFeedbackRegion);
  a->dropFeedbackRegion = 0;
  a->dropFeedbackShown = 0;
}

bool OffersDrag(const AreaRecord* a, int kind) {
  const PluginGlobals* g = Globals();
  return g && g->dragAvailable && kind >= kDragRows && kind <= kDragCells && a->dragCodes[kind - 1][0][0] != 0;
}

Handle DraggingArea() { return gDragging; }

bool RowDragClick(AreaRecord* a, int row, const EventRecord& ev) {
  if (!OffersDrag(a, kDragRows) || !DragModifiers(a, ev.modifiers)) return false;
  const bool several = a->multiRowDrag && a->rowSelectionMode;
  if (!several || !RowSelected(a, row)) SelectRow(a, row, ev, true);
  a = CurrentArea();
  RgnHandle outline = NewRgn();
  if (several) {
    for (int r = std::max<int>(a->firstRow, 0); r <= a->lastRow; ++r)
      if (RowSelected(a, r)) AddFrame(outline, RowOutline(a, r), 1);
  } else {
    AddFrame(outline, RowOutline(a, row), 1);
  }
  Handle taker = 0;
  const DragOutcome outcome = TrackDrag(a, ev, kDragRows, outline, &taker);
  if (outcome == DragOutcome::kNoDrag) return true;
  a = CurrentArea();
  if (outcome == DragOutcome::kTaken) {
    a->dragSourceRow = int16_t(row);
    if (taker != gCurrentArea.handle || DropRowOnItself(a, &row)) ReportAfterClick(CurrentArea(), kPendingRowsMoved);
    a = CurrentArea();
  }
  if (!several && row <= a->lastRowIndex) SelectRow(a, row, ev, true);
  return true;
}

bool CellDragClick(AreaRecord* a, int column, int row, const EventRecord& ev) {
  if (!OffersDrag(a, kDragCells) || (ev.modifiers & kDragModifiers)) return false;
  Rect cell = RowBounds(a, row);
  ColumnOutlineEdges(a, column, &cell.left, &cell.right);
  if (a->rowDividerPatternSet) cell.bottom = int16_t(cell.bottom - 1);
  RgnHandle outline = NewRgn();
  AddFrame(outline, cell, 1);
  Handle taker = 0;
  const DragOutcome outcome = TrackDrag(a, ev, kDragCells, outline, &taker);
  if (outcome != DragOutcome::kTaken) return outcome == DragOutcome::kNotTaken;
  a = CurrentArea();
  a->dragSourceRow = int16_t(row);
  a->dragSourceColumn = int16_t(column);
  const bool sameCell = taker == gCurrentArea.handle && a->dropKind == kDragCells && a->dropRow == row &&
                        a->dropColumn == column;
  if (!sameCell) ReportAfterClick(a, kPendingCellMoved);
  return true;
}

bool ColumnDragClick(AreaRecord* a, int column, const EventRecord& ev) {
  if (!OffersDrag(a, kDragColumns) || column < 0 || column >= a->columnCount) return false;
  Rect r = {a->headerRect.top, 0, a->footerRect.bottom, 0};
  ColumnOutlineEdges(a, column, &r.left, &r.right);
  RgnHandle outline = NewRgn();
  AddFrame(outline, r, 1);
  Handle taker = 0;
  if (TrackDrag(a, ev, kDragColumns, outline, &taker) != DragOutcome::kTaken) return true;
  a = CurrentArea();
  a->dragSourceColumn = int16_t(column);
  if (taker != gCurrentArea.handle || DropColumnOnItself(a, column))
    ReportUserEvent(CurrentArea(), kPendingColumnMoved);
  return true;
}

}  // namespace gridora
