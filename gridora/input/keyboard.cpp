/*
 * Dispatches a key typed in the list by its character code. Tab is rewritten into an answer code
 * for the host. Left and right scroll one step, or with option all the way to an end. Up, Down,
 * Page Up/Down and Home/End move the current row when neither cell nor row selection mode is on,
 * and otherwise only scroll. Any other character searches the sorted string or text column.
 */
#include "gridora/input/keyboard.h"

#include <algorithm>

#include "gridora/input/scroll_bars.h"
#include "gridora/layout/layout.h"
#include "gridora/paint/paint.h"
#include "gridora/select/row_selection.h"
#include "gridora/select/type_ahead.h"
#include "platform/controls/controls.h"

namespace gridora {

namespace {

// Single-row mode is when both selection modes are 0; keys then move the current row instead of
// scrolling.
bool SingleRowMode(const AreaRecord* a) { return a->cellSelectionMode == 0 && a->rowSelectionMode == 0; }

void TypeAhead(AreaRecord* a, const EventRecord& ev) {
  int column = a->sortIndicatorColumn;
  if (a->fieldModeInfo || a->rowCount == 0 || column < 0 || column >= a->columnCount) return;
  int32_t kind = ColumnArrays(a)[column].kind;
  if (kind != kTypeStringArray && kind != kTypeTextArray) return;
  int row = TypeAheadFind(a, ev, column);
  // Outside single-row mode the found row is only brought into view: above firstRow it scrolls up
  // by the difference, below lastRow down by it.
  if (SingleRowMode(a)) {
    SelectRow(a, row, ev, false);
  } else if (row < a->firstRow) {
    ScrollBy(a, 0, row - a->firstRow);
  } else if (row > a->lastRow) {
    ScrollBy(a, 0, row - a->lastRow);
  }
}

// Page Up and Page Down: the current row a page on in single-row selection,
// else the list scrolled a page as by the scroll bar's page parts.
void PageKey(AreaRecord* a, const EventRecord& ev, bool down) {
  if (a->rowCount == 0) return;
  if (SingleRowMode(a)) {
    // A page is one less than the visible rows, at least 1. With 10 visible and currentRow 5, Page
    // Down goes to row 14, clamped to lastRowIndex; a current row of -1 counts as 0.
    int page = std::max(a->visibleRows - 1, 1);
    int row = std::clamp(std::max<int>(a->currentRow, 0) + (down ? page : -page), 0, int(a->lastRowIndex));
    if (row != a->currentRow) SelectRow(a, row, ev, false);
  } else if (int rows = VerticalStep(a, down ? inPageDown : inPageUp)) {
    ScrollBy(a, 0, rows);
  }
}

// Home and End: the first or last row, as option-up and option-down.
void EndKey(AreaRecord* a, const EventRecord& ev, bool last) {
  if (a->rowCount == 0) return;
  if (SingleRowMode(a)) {
    SelectRow(a, last ? a->lastRowIndex : 0, ev, false);
  } else if (last) {
    if (a->lastRow != a->lastRowIndex) ScrollBy(a, 0, a->lastRowIndex - a->lastRow);
  } else if (a->firstRow) {
    ScrollBy(a, 0, -a->firstRow);
  }
}

}  // namespace

void HandleListKey(AreaRecord* a, EventRecord& ev) {
  bool option = ev.modifiers & optionKey;
  switch (ev.message & charCodeMask) {
    // Tab is not acted on here: the message is replaced with the answer code for the caller to
    // hand back.
    case kKeyTab: ev.message = (ev.modifiers & shiftKey) ? kAnswerShiftTab : kAnswerTab; return;
    case kKeyLeft:
      if (option) {
        if (a->hScrollValue) ScrollBy(a, -a->hScrollValue, 0);
      } else if (a->hScrollValue != 0) {
        ScrollBy(a, -1, 0);
      }
      return;
    case kKeyRight:
      if (option) {
        if (a->hScrollValue != a->hScrollMax) ScrollBy(a, a->hScrollMax - a->hScrollValue, 0);
      } else if (a->hScrollValue != a->hScrollMax) {
        ScrollBy(a, 1, 0);
      }
      return;
    case kKeyUp:
      if (a->rowCount == 0) return;
      if (SingleRowMode(a)) {
        // With no current row (-1), Up selects row 0.
        if (option || a->currentRow == -1) SelectRow(a, 0, ev, false);
        else if (a->currentRow > 0) SelectRow(a, a->currentRow - 1, ev, false);
      } else if (option) {
        if (a->firstRow) ScrollBy(a, 0, -a->firstRow);
      } else if (a->firstRow != 0) {
        ScrollBy(a, 0, -1);
      }
      return;
    case kKeyDown:
      if (a->rowCount == 0) return;
      if (SingleRowMode(a)) {
        if (option) SelectRow(a, a->lastRowIndex, ev, false);
        else if (a->currentRow != a->lastRowIndex) SelectRow(a, a->currentRow + 1, ev, false);
      } else if (option) {
        if (a->lastRow != a->lastRowIndex) ScrollBy(a, 0, a->lastRowIndex - a->lastRow);
      } else if (a->lastRow != a->lastRowIndex) {
        ScrollBy(a, 0, 1);
      }
      return;
    case kKeyPageUp:
    case kKeyPageDown: PageKey(a, ev, (ev.message & charCodeMask) == kKeyPageDown); return;
    case kKeyHome:
    case kKeyEnd: EndKey(a, ev, (ev.message & charCodeMask) == kKeyEnd); return;
    default: TypeAhead(a, ev); return;
  }
}

}  // namespace gridora
