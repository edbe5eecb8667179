#include "gridora/records/column_changes.h"

#include <algorithm>
#include <cstring>

#include "gridora/records/area_window.h"
#include "gridora/records/cell_attributes.h"
#include "platform/graphics/quickdraw.h"
#include "platform/windows/windows.h"

namespace gridora {

// Grows the column block and the area block to `total` columns; on failure
// both are left at `old` columns.
OSErr GrowColumns(int old, int total) {
  AreaRecord* a = CurrentArea();
  OSErr err = ResizeColumnBlock(a, total);
  if (err == noErr) {
    err = ResizeAreaRecord(total);
    a = CurrentArea();
    if (err != noErr) ResizeColumnBlock(a, old);
  }
  return err;
}

void OpenColumnGap(AreaRecord* a, int first, int n, int total) {
  if (first >= total || n <= 0) return;
  MoveColumns(a, first, first + n, total - first);
  ColumnArray* desc = ColumnArrays(a);
  std::memmove(&desc[first + n], &desc[first], size_t(total - first) * sizeof(ColumnArray));
  ShiftCellColumns(a, first, n);
}

AreaRecord* RemoveColumns(int first, int count) {
  AreaRecord* a = CurrentArea();
  const int total = TotalColumns(a);
  FreeColumns(a, first, first + count - 1);
  const int rest = total - first - count;
  if (rest > 0) {
    MoveColumns(a, first + count, first, rest);
    ColumnArray* desc = ColumnArrays(a);
    std::memmove(&desc[first], &desc[first + count], size_t(rest) * sizeof(ColumnArray));
  }
  ShiftCellColumns(a, first + count, -count);
  ResizeColumnBlock(a, total - count);
  ResizeAreaRecord(total - count);
  a = CurrentArea();
  a->columnCount = int16_t(total - count);  // the total, until FinishColumnChange
  return a;
}

// Hidden columns within 0..total-1 and the shown count from them, then the
// redraw or the first display.
void FinishColumnChange(AreaRecord* a, bool markReady) {
  int total = a->columnCount;  // the total while columns change
  a->hiddenColumns = int16_t(std::clamp<int>(a->hiddenColumns, 0, std::max(total - 1, 0)));
  a->columnCount = int16_t(total - a->hiddenColumns);
  if (a->reinitPending) {
    if (markReady) a->areaReady = 1;
    if (a->window && IsWindow(a->window)) {
      Rect all;
      GetPortBounds(a->window, &all);
      InvalidateRect(a, &all);
    }
  } else {
    RefreshArea(a);
  }
}

void InvalidateGrown(AreaRecord* a) {
  if (a->reinitPending) return;
  Rect r = a->areaRect;
  InsetRect(&r, -4, -4);
  InvalidateRect(a, &r);
}

void RefreshArea(AreaRecord* a) {
  if (a->reinitPending) return;
  InvalidateGrown(a);
  a->layoutPending = 1;
}

}  // namespace gridora
