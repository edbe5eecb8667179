// Row selection: hit tests, selecting by click and by keyboard, the bit set
// and the commands that set and read it.
#include "gridora/select/row_selection.h"

#include <algorithm>
#include <cstring>

#include "gridora/paint/paint.h"
#include "gridora/records/area_window.h"
#include "gridora/select/cell_selection.h"
#include "host/plugin_abi.h"
#include "platform/bits/bits.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// A row counts only when the bit block exists and the row's byte lies inside it. Every read and
// toggle goes through this check, so rows beyond the block are ignored.
bool HasBit(const AreaRecord* a, int row) {
  return a->selectionBits && row >= 0 && row / 8 < GetHandleSize(a->selectionBits);
}

// Toggles the row's bit and inverts its highlight.
void Flip(AreaRecord* a, int row) {
  ToggleRowBit(a, row);
  HighlightRow(a, row);
}

// Scrolls `row` into view; answers false when it was visible already.
bool ScrollRowIntoView(AreaRecord* a, int row) {
  // The scroll is just large enough to make the row the first or last visible one: with firstRow
  // 10 and row 7, ScrollBy(0, -3).
  if (row < a->firstRow) {
    ScrollBy(a, 0, row - a->firstRow);
    return true;
  }
  if (row > a->lastRow) {
    ScrollBy(a, 0, row - a->lastRow);
    return true;
  }
  return false;
}

void ShowRow(AreaRecord* a, int row) {
  // A row that was scrolled in is redrawn from the bits, so only a row that was already visible
  // needs its highlight inverted here.
  if (!ScrollRowIntoView(a, row)) HighlightRow(a, row);
}

// A plain click un-highlights the visible selected rows, clears every bit and selects the row. A
// command-click toggles only that row. Both set the anchor. A shift-click on a non-empty set
// reshapes the range instead.
void MultiRowClick(AreaRecord* a, int row, uint16_t mods) {
  if (!(mods & shiftKey) || SelectionIsEmpty(a)) {
    if (mods & cmdKey) {
      ToggleRowBit(a, row);
    } else {
      for (int r = a->firstRow; r <= a->lastRow; ++r)
        if (RowSelected(a, r)) HighlightRow(a, r);
      ClearSelectionBits(a);
      ToggleRowBit(a, row);
    }
    HighlightRow(a, row);
    a->selectionAnchor = int16_t(row);
  } else if (row != a->currentRow) {
    // The set becomes the range from the anchor to the row: flip what lies
    // between the old end and the new one.
    int an = a->selectionAnchor, e = a->selectionEnd;
    // Example: anchor 3, end 6, shift-click row 1. Rows 6, 5 and 4 flip off, the anchor is
    // skipped, and row 1 flips on; row 2 flipped on in the same pass, leaving 1 to 3 selected.
    if (e > an) {
      if (row > e) {
        for (int s = e + 1; s <= row; ++s) Flip(a, s);
      } else {
        for (int s = e; s > row; --s)
          if (s != an) Flip(a, s);
        if (row < an) Flip(a, row);
      }
    } else if (e < an) {
      if (row < e) {
        for (int s = e - 1; s >= row; --s) Flip(a, s);
      } else {
        for (int s = e; s < row; ++s)
          if (s != an) Flip(a, s);
        if (row > an) Flip(a, row);
      }
    } else if (row > e) {
      for (int s = e + 1; s <= row; ++s) Flip(a, s);
    } else {
      for (int s = e - 1; s >= row; --s) Flip(a, s);
    }
  }
}

// Bits change before ShowRow, so a row scrolled into view draws already selected. Moving back
// toward the anchor flips the old end off instead.
void MultiRowMove(AreaRecord* a, int row) {
  if (row == a->currentRow) return;
  int an = a->selectionAnchor, e = a->selectionEnd;
  if (e > an) {
    if (row > e) {
      ToggleRowBit(a, row);
      ShowRow(a, row);
    } else {
      Flip(a, e);
      if (row < a->firstRow) ScrollBy(a, 0, row - a->firstRow);
    }
  } else if (e < an) {
    if (row < e) {
      ToggleRowBit(a, row);
      ShowRow(a, row);
    } else {
      Flip(a, e);
      if (row > a->lastRow) ScrollBy(a, 0, row - a->lastRow);
    }
  } else {
    ToggleRowBit(a, row);
    ShowRow(a, row);
  }
  // A jump of more than one row flips the rows passed over (and the row
  // itself when the jump crosses the anchor).
  if (row - e > 1) {
    if (e < an && an < row) Flip(a, row);
    for (int s = e + 1; s < row; ++s)
      if (s != an) Flip(a, s);
  } else if (e - row > 1) {
    if (row < an && an < e) Flip(a, row);
    for (int s = row + 1; s < e; ++s)
      if (s != an) Flip(a, s);
  }
}

void SingleRowClick(AreaRecord* a, int row, uint16_t mods) {
  if (row != a->currentRow) {
    if (a->currentRow >= 0) HighlightRow(a, a->currentRow);
    a->currentRow = int16_t(row);
    HighlightRow(a, row);
  } else if ((mods & cmdKey) && a->noSelection) {
    HighlightRow(a, row);
    a->currentRow = -1;
  }
}

void SingleRowMove(AreaRecord* a, int row, const EventRecord& ev) {
  bool visible = row >= a->firstRow && row <= a->lastRow;
  if (row == a->currentRow && visible) return;
  // A drag cannot start a selection when no row is current.
  if (a->currentRow < 0 && ev.what == mouseDown) return;
  if (row != a->currentRow && ev.what != mouseDown) {
    // A keyboard move is reported as a single click once the double-click
    // interval has passed (the idle handler wakes the host).
    a->pendingEvent = kPendingSingleClick;
    a->lastClickTime = int32_t(ev.when);
    a->lastClickV = a->lastClickH = int16_t(0x8000);
    a->clickedColumn = -1;
  }
  if (a->currentRow >= 0 && a->currentRow != row) HighlightRow(a, a->currentRow);
  a->currentRow = int16_t(row);
  ShowRow(a, row);
}

// An integer array (kind 15) passed as a variable record: its count and data.
struct IntArray {
  // The variable record itself, kept so the count field can be written back.
  uint8_t* rec;
  Handle data;
  int32_t count;
};

bool AsIntegerArray(void* arg, IntArray* out) {
  auto* rec = static_cast<uint8_t*>(arg);
  if (!rec || rec[0] != kTypeIntegerArray) return false;
  out->rec = rec;
  out->data = GetField<uint32_t>(rec, kVarArrayHandle);
  out->count = std::max<int32_t>(GetField<int32_t>(rec, kVarArrayCount), 0);
  if (!out->data || !IsValidHandle(out->data)) {
    out->data = 0;
    out->count = 0;
  }
  // Only the elements the block really holds count.
  if (out->data) out->count = std::min<int32_t>(out->count, int32_t(GetHandleSize(out->data) / 2) - 1);
  out->count = std::max<int32_t>(out->count, 0);
  return true;
}

}  // namespace

int RowAtPoint(const AreaRecord* a, int v) {
  if (v <= a->listRect.top) return kAboveList;
  if (v >= a->listRect.bottom) return kBelowList;
  // Example: top 40, rowHeight 16, firstRow 10, v = 75 gives 35 / 16 = 2, so row 12. The max
  // guards against a zero row height.
  int row = (v - a->listRect.top) / std::max<int>(a->rowHeight, 1) + a->firstRow;
  return std::min<int>(row, a->lastRowIndex);
}

int ColumnAtPoint(const AreaRecord* a, int h) {
  if (h <= a->listRect.left) return kLeftOfList;
  if (h >= a->listRect.right) return kRightOfList;
  // The scan runs right to left and skips scrolled-out columns, so the first column found with its
  // edge at or left of h is the one drawn there.
  for (int i = a->lastColumn; i >= a->firstColumn && i >= 0; --i)
    if (!a->scrolledOut[i] && a->columnEdge[i] <= h) return i;
  return a->firstColumn;
}

int NextShownColumn(const AreaRecord* a, int i) {
  if (i + 1 > a->lastColumnIndex) return -1;
  // After the locked columns, the scrolled-out ones are skipped.
  if (a->scrolledOut[i + 1]) return a->firstScrollColumn;
  return i + 1;
}

int ShownRightEdge(const AreaRecord* a, int column) {
  int next = NextShownColumn(a, column);
  return next >= 0 ? a->columnEdge[next] : a->columnEdge[column + 1];
}

void SelectRow(AreaRecord* a, int row, const EventRecord& ev, bool byPointer) {
  if (row < 0 || row > a->lastRowIndex) return;
  PaintScope scope;  // keeps the colours; the highlights stay inside the list
  ClipRect(&a->listRect);
  if (a->rowSelectionMode) {
    if (byPointer) MultiRowClick(a, row, ev.modifiers);
    else MultiRowMove(a, row);
    a = CurrentArea();
    // MultiRowClick and MultiRowMove read selectionEnd as the previous end, so it moves to the row
    // only after them.
    a->currentRow = a->selectionEnd = int16_t(row);
  } else if (byPointer) {
    SingleRowClick(a, row, ev.modifiers);
  } else {
    SingleRowMove(a, row, ev);
  }
}

bool RowSelected(const AreaRecord* a, int row) {
  return HasBit(a, row) && BitTst(DerefHandle(a->selectionBits), row);
}

void ToggleRowBit(AreaRecord* a, int row) {
  if (!HasBit(a, row)) return;
  Ptr p = DerefHandle(a->selectionBits);
  if (BitTst(p, row)) BitClr(p, row);
  else BitSet(p, row);
}

void ClearSelectionBits(AreaRecord* a) {
  if (!a->selectionBits) return;
  Size n = GetHandleSize(a->selectionBits);
  if (n > 0) std::memset(DerefHandle(a->selectionBits), 0, size_t(n));
}

bool SelectionIsEmpty(const AreaRecord* a) {
  if (!a->selectionBits) return true;
  const Ptr p = DerefHandle(a->selectionBits);
  // Only the bytes covering rowCount are checked, and never more than the block holds.
  Size n = std::min<Size>(GetHandleSize(a->selectionBits), (Size(std::max<int>(a->rowCount, 0)) + 7) / 8);
  return std::all_of(p, p + n, [](char b) { return b == 0; });
}

void SelectAllBits(AreaRecord* a) {
  if (!a->selectionBits) return;
  Ptr p = DerefHandle(a->selectionBits);
  int rows = std::min<int>(a->rowCount, int(GetHandleSize(a->selectionBits)) * 8);
  std::memset(p, 0xFF, size_t(rows / 8));
  // Whole bytes are filled at once, then the remainder bit by bit. With 13 rows, byte 0 becomes
  // 0xFF and bits 8 to 12 are set, while bits past the count stay clear.
  for (int r = rows / 8 * 8; r < rows; ++r) BitSet(p, r);
}

void ResizeBitBlock(Handle* h, int bits) {
  Size bytes = (Size(std::max(bits, 0)) + 7) / 8;
  if (!*h) {
    *h = NewHandleClear(bytes);
    return;
  }
  Size old = GetHandleSize(*h);
  SetHandleSize(*h, bytes);
  // When resizing fails, the block keeps its old size and contents.
  if (MemError() != noErr) return;
  if (bytes > old) std::memset(DerefHandle(*h) + old, 0, size_t(bytes - old));
  // Bits past the count in the last byte stay clear, so that a count that
  // grows again finds its new rows unselected.
  if (bits > 0 && bits % 8) {
    Ptr p = DerefHandle(*h);
    // Example: 13 bits need 2 bytes; 0xFF00 >> 5 truncated to a byte is 0xF8, which keeps the top
    // five bits, rows 8 to 12.
    p[bytes - 1] = char(uint8_t(p[bytes - 1]) & uint8_t(0xFF00 >> (bits % 8)));
  }
}

void SelectAll(AreaRecord* a) {
  // Cell mode 1 and single-row mode have nothing to select all.
  if (a->cellSelectionMode == 2) SelectAllCells(a);
  else if (a->cellSelectionMode == 0 && a->rowSelectionMode) SelectAllBits(a);
}

void SetSelectedRowsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  if (!a->rowSelectionMode) return;
  IntArray rows;
  if (!AsIntegerArray(p.Arg(1), &rows)) return;
  ClearSelectionBits(a);
  bool first = true;
  for (int32_t i = 1; i <= rows.count; ++i) {
    // The array holds 1-based rows from element 1. Out-of-range rows are skipped, and a duplicate
    // never toggles a row back off. The anchor becomes the first valid row, the end and current
    // row the last.
    int row = GetField<int16_t>(DerefHandle(rows.data), 2 * i) - 1;
    if (row < 0 || row >= a->rowCount) continue;
    if (!RowSelected(a, row)) ToggleRowBit(a, row);
    if (first) a->selectionAnchor = int16_t(row);
    first = false;
    a->selectionEnd = a->currentRow = int16_t(row);
  }
  // While a reinit or layout is pending, the sort after it checks keepSelection and does not clear
  // these bits.
  if (a->reinitPending || a->layoutPending) a->keepSelection = 1;
  else InvalidateRect(a, &a->listRect);
}

void GetSelectedRowsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Answers 1 when the area is not multi-row or the argument is not an integer array. Answers 0
  // when there is no data block or it cannot be resized.
  p.ResultLong(1);
  if (!a->rowSelectionMode) return;
  IntArray out;
  if (!AsIntegerArray(p.Arg(1), &out)) return;
  int n = 0;
  for (int r = 0; r < a->rowCount; ++r) n += RowSelected(a, r);
  Handle data = out.data;
  if (!data) {
    p.ResultLong(0);
    return;
  }
  // Elements 1 to n receive the selected rows, 1-based, and element 0 is left as the spare slot.
  SetHandleSize(data, Size(n + 1) * 2);
  if (MemError() != noErr) {
    p.ResultLong(0);
    return;
  }
  a = CurrentArea();
  Ptr d = DerefHandle(data);
  int k = 0;
  for (int r = 0; r < a->rowCount && k < n; ++r)
    if (RowSelected(a, r)) PutField<int16_t>(d, 2 * ++k, int16_t(r + 1));
  PutField<int32_t>(out.rec, kVarArrayCount, n);
}

}  // namespace gridora
