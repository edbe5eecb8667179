// Cell selection: the steps of clicks and drags in modes 1 and 2, the bit block of mode 2
// and commands 52 to 54.
#include "gridora/select/cell_selection.h"

#include <algorithm>
#include <cstring>

#include "gridora/paint/paint.h"
#include "gridora/records/area_window.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/select/row_selection.h"
#include "host/plugin_abi.h"
#include "platform/bits/bits.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace gridora {
namespace {

// The entry, in the area error string list, that SyncCellSelection shows when the bit block cannot
// be made.
constexpr int16_t kCellSelectionMemoryText = 6;  // entry of the area error texts

// Cells are numbered row by row: with 10 columns, column 3 of row 2 is bit 23.
int CellBit(const AreaRecord* a, int column, int row) { return row * a->columnCount + column; }

bool InCells(const AreaRecord* a, int column, int row) {
  return column >= 0 && column < a->columnCount && row >= 0 && row < a->rowCount;
}

// 10 columns by 5 rows need 50 bits, rounded up to 7 bytes. Negative counts count as 0.
Size CellBytes(const AreaRecord* a) {
  return (Size(std::max<int>(a->columnCount, 0)) * std::max<int>(a->rowCount, 0) + 7) / 8;
}

// The block must be large enough for the current column and row counts. A smaller block left over
// from a size change reads as no selection until SyncCellSelection replaces it.
bool HasCellBits(const AreaRecord* a) {
  return a->cellSelectionMode == 2 && a->cellSelectionBits && GetHandleSize(a->cellSelectionBits) >= CellBytes(a);
}

// Does nothing outside the cells or without a usable block.
void SetCellBit(AreaRecord* a, int column, int row, bool on) {
  if (!HasCellBits(a) || !InCells(a, column, row)) return;
  Ptr p = DerefHandle(a->cellSelectionBits);
  if (on) BitSet(p, CellBit(a, column, row));
  else BitClr(p, CellBit(a, column, row));
}

// Inverts a cell: its bit and its highlight.
void FlipCell(AreaRecord* a, int column, int row) {
  if (!InCells(a, column, row)) return;
  SetCellBit(a, column, row, !CellSelected(a, column, row));
  HighlightCell(a, column, row);
}

// Corners are inclusive cell indices.
struct CellRect {
  int left, top, right, bottom;
  bool Has(int c, int r) const { return c >= left && c <= right && r >= top && r <= bottom; }
};

// Orders the two corners, so dragging up or left gives the same rectangle.
CellRect Spanned(int c0, int r0, int c1, int r1) {
  return {std::min(c0, c1), std::min(r0, r1), std::max(c0, c1), std::max(r0, r1)};
}

// Mode 2: the selection becomes the rectangle from the anchor to the cell;
// every cell in exactly one of the old and new rectangles is inverted.
void ExtendTo(AreaRecord* a, int column, int row) {
  // Negative anchor or current cells, such as -1 after a reset, are treated as cell 0.
  int ac = std::max<int>(a->anchorCellColumn, 0), ar = std::max<int>(a->anchorCellRow, 0);
  int ec = std::max<int>(a->currentCellColumn, 0), er = std::max<int>(a->currentCellRow, 0);
  CellRect before = Spanned(ac, ar, ec, er), after = Spanned(ac, ar, column, row);
  int left = std::min(before.left, after.left), right = std::max(before.right, after.right);
  int top = std::min(before.top, after.top), bottom = std::max(before.bottom, after.bottom);
  // With anchor (0,0) and current (2,2), moving to (1,3) inverts column 2 in rows 0 to 2 and row 3
  // in columns 0 to 1, and leaves the shared cells alone.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (before.Has(c, r) != after.Has(c, r)) FlipCell(a, c, r);
  a->currentCellColumn = int16_t(column);
  a->currentCellRow = int16_t(row);
}

void MoveCurrentCell(AreaRecord* a, int column, int row) {
  // HighlightCell is called on the old cell before the new one is highlighted, so only one cell
  // shows as current.
  if (a->currentCellColumn >= 0 && a->currentCellRow >= 0) HighlightCell(a, a->currentCellColumn, a->currentCellRow);
  a->currentCellColumn = int16_t(column);
  a->currentCellRow = int16_t(row);
  HighlightCell(a, column, row);
}

// A two-dimensional array of two integer arrays of equal length: columns
// and rows, 1-based.
struct CellList {
  // Element 0 of each integer array is unused. Element i lies at byte 2 * i.
  Handle columns = 0, rows = 0;
  int32_t count = 0;
  int Column(int i) const { return GetField<int16_t>(DerefHandle(columns), 2 * i); }
  int Row(int i) const { return GetField<int16_t>(DerefHandle(rows), 2 * i); }
};

// The count is clamped to the elements the handle holds after element 0, so a count larger than
// the block cannot lead reads past it.
bool IntegerRow(const uint8_t* rec, Handle* data, int32_t* count) {
  if (rec[0] != kTypeIntegerArray) return false;
  *data = GetField<uint32_t>(rec, kVarArrayHandle);
  if (!*data || !IsValidHandle(*data)) return false;
  *count = std::clamp<int32_t>(GetField<int32_t>(rec, kVarArrayCount), 0, int32_t(GetHandleSize(*data) / 2) - 1);
  return true;
}

// The rows of a 2D array argument; false when it is not two integer arrays
// of equal length.
bool ReadCellList(void* arg, CellList* out, uint8_t** rowRecords = nullptr) {
  auto* rec = static_cast<uint8_t*>(arg);
  if (!rec || rec[0] != kType2DArray || GetField<int32_t>(rec, kVarArrayCount) != 2) return false;
  Handle outer = GetField<uint32_t>(rec, kVarArrayHandle);
  // The outer block holds element 0 and the two rows, so it needs at least three variable records.
  if (!outer || !IsValidHandle(outer) || GetHandleSize(outer) < 3 * kVarRecordSize) return false;
  auto* first = reinterpret_cast<uint8_t*>(DerefHandle(outer)) + kVarRecordSize;
  auto* second = first + kVarRecordSize;
  int32_t n1 = 0, n2 = 0;
  if (!IntegerRow(first, &out->columns, &n1) || !IntegerRow(second, &out->rows, &n2)) return false;
  // The declared counts must match, even though the clamped, smaller count is what gets used.
  if (GetField<int32_t>(first, kVarArrayCount) != GetField<int32_t>(second, kVarArrayCount)) return false;
  out->count = std::min(n1, n2);
  // Both rows in one handle would make column and row writes overwrite each other.
  if (out->columns == out->rows) return false;
  // These pointers lie inside the outer block, so they stay good only until the next allocation.
  if (rowRecords) {
    rowRecords[0] = first;
    rowRecords[1] = second;
  }
  return true;
}

// Is the selection one filled rectangle? Its corners when it is.
bool SelectionRectangle(const AreaRecord* a, CellRect* out) {
  // The first pass finds the bounding box of the selected cells; the second checks it is full.
  // Cells (1,1), (2,1) and (1,2) give the box 1..2 by 1..2, but (2,2) is unselected, so the answer
  // is false.
  bool any = false;
  CellRect r{a->columnCount, a->rowCount, -1, -1};
  for (int row = 0; row < a->rowCount; ++row)
    for (int c = 0; c < a->columnCount; ++c)
      if (CellSelected(a, c, row)) {
        any = true;
        r = {std::min(r.left, c), std::min(r.top, row), std::max(r.right, c), std::max(r.bottom, row)};
      }
  if (!any) return false;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int c = r.left; c <= r.right; ++c)
      if (!CellSelected(a, c, row)) return false;
  *out = r;
  return true;
}

}  // namespace

bool CellSelected(const AreaRecord* a, int column, int row) {
  // Mode 1 has no bit block: only the current cell counts as selected.
  if (a->cellSelectionMode == 1) return column == a->currentCellColumn && row == a->currentCellRow;
  return HasCellBits(a) && InCells(a, column, row) &&
         BitTst(DerefHandle(a->cellSelectionBits), CellBit(a, column, row));
}

bool AnyCellSelected(const AreaRecord* a) {
  if (!HasCellBits(a)) return false;
  const Ptr p = DerefHandle(a->cellSelectionBits);
  // Whole bytes are scanned. Bits past the last cell are never set by SelectAllCells, so they do
  // not count.
  return std::any_of(p, p + CellBytes(a), [](char b) { return b != 0; });
}

void ClearCellSelection(AreaRecord* a, bool redraw) {
  if (!HasCellBits(a)) return;
  // When redrawing, only the visible selected cells have their highlight taken off, before their
  // bits are cleared. The c >= 0 test stops the loop when firstColumn is negative.
  if (redraw)
    for (int r = std::max<int>(a->firstRow, 0); r <= a->lastRow; ++r)
      for (int c = a->firstColumn; c <= a->lastColumn && c >= 0; ++c)
        if (CellSelected(a, c, r)) HighlightCell(a, c, r);
  std::memset(DerefHandle(a->cellSelectionBits), 0, size_t(GetHandleSize(a->cellSelectionBits)));
}

void SelectAllCells(AreaRecord* a) {
  if (!HasCellBits(a)) return;
  Ptr p = DerefHandle(a->cellSelectionBits);
  int bits = a->columnCount * a->rowCount;
  // For 50 bits, 6 bytes are filled and bits 48 and 49 are set one by one, leaving the rest of the
  // last byte untouched.
  std::memset(p, 0xFF, size_t(bits / 8));
  for (int b = bits / 8 * 8; b < bits; ++b) BitSet(p, b);
}

void BeginCellClick(AreaRecord* a, int column, int row, uint16_t mods) {
  // In mode 1, a command-click on the current cell takes it off so no cell is current. A plain
  // click on it does nothing. A click elsewhere moves the current cell.
  if (a->cellSelectionMode == 1) {
    if (column == a->currentCellColumn && row == a->currentCellRow) {
      if (mods & cmdKey) {
        HighlightCell(a, column, row);
        a->currentCellColumn = a->currentCellRow = -1;
      }
    } else {
      MoveCurrentCell(a, column, row);
    }
    return;
  }
  // In mode 2 a command-click toggles one cell. A shift-click with a selection extends the
  // rectangle and keeps the old anchor. A plain click leaves only the clicked cell selected.
  if (mods & cmdKey) {
    FlipCell(a, column, row);
  } else if ((mods & shiftKey) && AnyCellSelected(a)) {
    ExtendTo(a, column, row);
    return;
  } else {
    ClearCellSelection(a, true);
    FlipCell(a, column, row);
  }
  // The anchor moves to the clicked cell in every mode 2 case except the shift case, which
  // returned above.
  a->anchorCellColumn = a->currentCellColumn = int16_t(column);
  a->anchorCellRow = a->currentCellRow = int16_t(row);
}

void DragCellSelectionTo(AreaRecord* a, int column, int row) {
  if (a->cellSelectionMode == 1) {
    // In mode 1 the drag follows only while a current cell exists, so after a command-click
    // deselect the drag changes nothing.
    if (a->currentCellColumn >= 0 && (column != a->currentCellColumn || row != a->currentCellRow))
      MoveCurrentCell(a, column, row);
  } else if (column != a->currentCellColumn || row != a->currentCellRow) {
    ExtendTo(a, column, row);
  }
}

void CellUnderPointer(AreaRecord* a, Point p, int* column, int* row) {
  // A pointer outside the list scrolls it by one row or column per call, then takes the nearest
  // shown cell, so repeated calls while dragging scroll steadily.
  int r = RowAtPoint(a, p.v);
  if (r == kBelowList) {
    if (a->lastRow < a->lastRowIndex) ScrollBy(a, 0, 1);
    r = a->lastRow;
  } else if (r == kAboveList) {
    if (a->firstRow > 0) ScrollBy(a, 0, -1);
    r = a->firstRow;
  }
  int c = ColumnAtPoint(a, p.h);
  if (c == kRightOfList) {
    if (a->hScrollValue < a->hScrollMax) {
      // The next column after the last one shown, but never past the last column index.
      c = std::min<int>(a->lastColumn + 1, a->lastColumnIndex);
      ScrollBy(a, 1, 0);
    } else {
      c = a->lastColumnIndex;
    }
  } else if (c == kLeftOfList) {
    if (a->hScrollValue > 0) {
      c = a->firstScrollColumn - 1;
      ScrollBy(a, -1, 0);
    } else {
      c = 0;
    }
  } else if (c < a->lockedColumns && a->hScrollValue > 0) {
    // Over the locked columns while the list is scrolled, it scrolls back one column at a time.
    ScrollBy(a, -1, 0);
  } else if (a->cellSelectionMode == 2 && c >= a->lockedColumns && a->hScrollValue > 0 &&
             a->anchorCellColumn < a->lockedColumns && a->currentCellColumn < a->lockedColumns) {
    // From the locked columns into the scrolling ones: back to the start, so
    // that the rectangle shows whole.
    ScrollBy(a, -a->hScrollValue, 0);
    // After scrolling back to the start, the column under the pointer is looked up again, since
    // columns have moved under it.
    c = ColumnAtPoint(a, p.h);
  }
  *column = std::clamp<int>(c, 0, std::max<int>(a->lastColumnIndex, 0));
  *row = std::clamp<int>(r, 0, std::max<int>(a->lastRowIndex, 0));
}

// Outside mode 2 the bit block is dropped. Mode 2 keeps a block of exactly CellBytes. Any size
// change replaces it with a zeroed one, losing the old selection and resetting the anchor to (0,0)
// and the current cell to none.
bool SyncCellSelection(AreaRecord* a) {
  if (a->cellSelectionMode != 2) {
    ReleaseHandle(&a->cellSelectionBits);
    return true;
  }
  Size want = CellBytes(a);
  if (a->cellSelectionBits && GetHandleSize(a->cellSelectionBits) == want) return true;
  ReleaseHandle(&a->cellSelectionBits);
  Handle bits = NewHandleClear(want);
  // The allocation may move the area's block, so the area is fetched again and CurrentArea is used
  // from here on.
  a = CurrentArea();
  if (!bits) {
    Str255 text;
    GetIndString(text, LookupBundleId(FourCC("STR#"), 6), kCellSelectionMemoryText);
    // On failure the alert is shown and false is returned, leaving the area with no block, so
    // every cell reads as unselected.
    ShowPluginAlert(text);
    return false;
  }
  CurrentArea()->cellSelectionBits = bits;
  CurrentArea()->anchorCellColumn = CurrentArea()->anchorCellRow = 0;
  CurrentArea()->currentCellColumn = CurrentArea()->currentCellRow = -1;
  return true;
}

void SetCellSelectionCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Argument 1 is the mode, 2 whether cells move with their data, and 3 the optimization level.
  int16_t mode = p.Int(1);
  if (mode != a->cellSelectionMode) {
    a->cellSelectionMode = mode;
    // Changing the mode always drops the old selection, even when the block could have been
    // reused.
    ReleaseHandle(&a->cellSelectionBits);
    a->currentCellColumn = a->currentCellRow = -1;
    a->anchorCellColumn = a->anchorCellRow = 0;
    SyncCellSelection(a);
    a = CurrentArea();
    if (!a->reinitPending) InvalidateRect(a, &a->listRect);
  }
  a->cellMoveWithData = p.Int(2);
  // The level is clamped to 1..5 and stored times ten: 7 becomes 50, and 0 becomes 10.
  a->cellOptimization = int16_t(std::clamp<int>(p.Int(3), 1, 5) * 10);
}

void SetSelectedCellsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int c0 = p.Int(1), r0 = p.Int(2), c1 = p.Int(3), r1 = p.Int(4);
  if (a->cellSelectionMode == 1) {
    // Corners are 1-based and clipped to the last cell. A value below 1 becomes negative, and then
    // neither coordinate is kept.
    a->currentCellColumn = int16_t(std::min(c0 - 1, a->columnCount - 1));
    a->currentCellRow = int16_t(std::min(r0 - 1, a->rowCount - 1));
    if (a->currentCellColumn < 0 || a->currentCellRow < 0) a->currentCellColumn = a->currentCellRow = -1;
  } else if (a->cellSelectionMode == 2) {
    // SyncCellSelection may allocate, and shows the alert itself when it fails.
    if (!SyncCellSelection(a)) return;
    a = CurrentArea();
    ClearCellSelection(a, false);
    // A first corner of at least 1 selects a rectangle. Otherwise the cells come from the list in
    // argument 5.
    if (c0 >= 1 && r0 >= 1 && a->columnCount > 0 && a->rowCount > 0) {
      // The rectangle, held within the shown columns and the rows; a last
      // corner below 1 makes it the first cell alone.
      c0 = std::min(c0, int(a->columnCount));
      // A first corner past the end is pulled back to the last row or column: 12 with 10 columns
      // becomes 10.
      r0 = std::min(r0, int(a->rowCount));
      if (c1 < 1 || r1 < 1) {
        c1 = c0;
        r1 = r0;
      }
      c1 = std::min(c1, int(a->columnCount));
      r1 = std::min(r1, int(a->rowCount));
      // Corners (3,2) and (0,0) give the single cell at column index 2, row index 1, with anchor
      // and current both there.
      CellRect r = Spanned(c0 - 1, r0 - 1, c1 - 1, r1 - 1);
      for (int row = r.top; row <= r.bottom; ++row)
        for (int c = r.left; c <= r.right; ++c) SetCellBit(a, c, row, true);
      a->anchorCellColumn = int16_t(c0 - 1);
      a->anchorCellRow = int16_t(r0 - 1);
      a->currentCellColumn = int16_t(c1 - 1);
      a->currentCellRow = int16_t(r1 - 1);
    } else {
      CellList list;
      if (ReadCellList(p.Arg(5), &list)) {
        bool first = true;
        // List entries are 1-based, and cells outside the area are skipped. The anchor is the
        // first valid cell, and the current cell is the last.
        for (int32_t i = 1; i <= list.count; ++i) {
          int c = list.Column(i) - 1, r = list.Row(i) - 1;
          if (!InCells(a, c, r)) continue;
          SetCellBit(a, c, r, true);
          if (first) {
            a->anchorCellColumn = int16_t(c);
            a->anchorCellRow = int16_t(r);
            first = false;
          }
          a->currentCellColumn = int16_t(c);
          a->currentCellRow = int16_t(r);
        }
      }
    }
  } else {
    return;
  }
  // While a layout is pending, the selection is kept for it to draw instead of being drawn now.
  if (a->reinitPending || a->layoutPending) a->keepSelection = 1;
  else InvalidateRect(a, &a->listRect);
}

void GetSelectedCellsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // The result defaults to 1, with all four corners 0. It becomes 0 only when the list cannot be
  // grown.
  p.ResultLong(1);
  for (int i = 1; i <= 4; ++i) p.SetInt(i, 0);
  if (a->cellSelectionMode == 1) {
    p.SetInt(1, int16_t(a->currentCellColumn >= 0 ? a->currentCellColumn + 1 : 0));
    p.SetInt(2, int16_t(a->currentCellRow >= 0 ? a->currentCellRow + 1 : 0));
    return;
  }
  if (a->cellSelectionMode != 2) return;
  CellRect r;
  // A selection that forms one rectangle reports its corners. A single cell leaves the third and
  // fourth values at 0.
  if (SelectionRectangle(a, &r)) {
    p.SetInt(1, int16_t(r.left + 1));
    p.SetInt(2, int16_t(r.top + 1));
    if (r.left != r.right || r.top != r.bottom) {
      p.SetInt(3, int16_t(r.right + 1));
      p.SetInt(4, int16_t(r.bottom + 1));
    }
    return;
  }
  // Any other selection is written into the two list arrays. Each array is grown to n + 1
  // elements, because element 0 is unused.
  CellList list;
  if (!ReadCellList(p.Arg(5), &list)) return;
  int n = 0;
  for (int row = 0; row < a->rowCount; ++row)
    for (int c = 0; c < a->columnCount; ++c) n += CellSelected(a, c, row);
  for (Handle h : {list.columns, list.rows}) {
    SetHandleSize(h, Size(n + 1) * 2);
    if (MemError() != noErr) {
      p.ResultLong(0);
      return;
    }
  }
  // The resizes may have moved the area's block, so it is fetched again before reading bits.
  a = CurrentArea();
  int k = 0;
  for (int row = 0; row < a->rowCount; ++row)
    for (int c = 0; c < a->columnCount; ++c)
      if (CellSelected(a, c, row)) {
        ++k;
        PutField<int16_t>(DerefHandle(list.columns), 2 * k, int16_t(c + 1));
        PutField<int16_t>(DerefHandle(list.rows), 2 * k, int16_t(row + 1));
      }
  // The resizes may have moved the outer array's block: find its rows again.
  uint8_t* rows[2] = {};
  if (!ReadCellList(p.Arg(5), &list, rows)) return;
  // The counts are written only after both arrays hold all n cells.
  PutField<int32_t>(rows[0], kVarArrayCount, n);
  PutField<int32_t>(rows[1], kVarArrayCount, n);
}

}  // namespace gridora
