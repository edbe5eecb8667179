#include "gridora/input/keyboard.h"

#include "gridora/paint/paint.h"
#include "gridora/select/row_selection.h"
#include "gridora/select/type_ahead.h"

namespace gridora {

bool KeyboardTakesKey(AreaRecord*, const EventRecord&) { return false; }

namespace {

bool SingleRowMode(const AreaRecord* a) { return a->cellSelectionMode == 0 && a->rowSelectionMode == 0; }

void TypeAhead(AreaRecord* a, const EventRecord& ev) {
  int column = a->sortIndicatorColumn;
  if (a->fieldModeInfo || a->rowCount == 0 || column < 0 || column >= a->columnCount) return;
  int32_t kind = ColumnArrays(a)[column].kind;
  if (kind != kTypeStringArray && kind != kTypeTextArray) return;
  int row = TypeAheadFind(a, ev, column);
  if (SingleRowMode(a)) {
    SelectRow(a, row, ev, false);
  } else if (row < a->firstRow) {
    ScrollBy(a, 0, row - a->firstRow);
  } else if (row > a->lastRow) {
    ScrollBy(a, 0, row - a->lastRow);
  }
}

}  // namespace

void HandleListKey(AreaRecord* a, EventRecord& ev) {
  bool option = ev.modifiers & optionKey;
  switch (ev.message & charCodeMask) {
    case kKeyTab:
      ev.message = (ev.modifiers & shiftKey) ? kAnswerShiftTab : kAnswerTab;
      return;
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
    default:
      TypeAhead(a, ev);
      return;
  }
}

}  // namespace gridora
