// The list body: row slots, cells, divider patterns aligned with the
// scrolled content, the lock line, and row and cell highlighting.
#include <algorithm>

#include "gridora/layout/layout.h"
#include "gridora/paint/cell_look.h"
#include "gridora/paint/paint.h"
#include "gridora/records/color_lookup.h"
#include "platform/bits/bits.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

// Returns false for a null handle, a negative n, or a bit past the handle's bytes. With a 2-byte
// handle, n 15 is tested and n 16 gives false.
bool BitMsb(Handle bits, int n) {
  if (!bits || n < 0) return false;
  Size size = GetHandleSize(bits);
  if (n / 8 >= size) return false;
  return BitTst(DerefHandle(bits), n);
}

// Returns -1 past the last column index. When the next column is scrolled out it jumps to the
// first scroll column, which skips the hidden columns between the locked part and the visible
// scrolling part.
int NextPainted(const AreaRecord* a, int c) {
  int n = c + 1;
  if (n > a->lastColumnIndex) return -1;
  if (a->scrolledOut[n]) return a->firstScrollColumn;
  return n;
}

int Rem8(int v) { return v % 8; }  // the sign of the dividend, as C++ does

}  // namespace

// Rows above firstRow get a top above the list. For example, with rowHeight 16 and firstRow 10,
// row 12 starts at list.top + 32.
int RowTop(const AreaRecord* a, int row) { return a->listRect.top + a->rowHeight * (row - a->firstRow); }

Rect RowBounds(const AreaRecord* a, int row) {
  int top = RowTop(a, row);
  return {int16_t(top), a->listRect.left, int16_t(top + a->rowHeight), a->listRect.right};
}

void SelectCellAttributes(AreaRecord* a, int column, int row) {
  const CellLook look = LookOfCell(a, column, row);
  if (ColorAvailable()) {
    RGBForeColor(&look.fore);
    RGBBackColor(&look.back);
  }
  TextFont(look.font);
  TextSize(look.size);
  TextFace(look.style);
}

void HighlightCell(AreaRecord* a, int column, int row) {
  // Cells outside the shown columns and rows, or scrolled out, are left as they are.
  if (column < a->firstColumn || column > a->lastColumn || a->scrolledOut[column] || row < a->firstRow ||
      row > a->lastRow)
    return;
  const ColumnRecord& c = Columns(a)[column];
  if (ColorAvailable()) {
    const RGBColor back = LookOfCell(a, column, row).back;
    RGBBackColor(&back);
  }
  int top = RowTop(a, row);
  // Trimmed to the list's right edge. The pixels of a patterned column divider, the lock line and
  // a patterned row divider are then excluded, so inverting never touches them. Because the
  // rectangle is inverted, a second call undoes the first.
  Rect r = {int16_t(top), a->columnEdge[column], int16_t(top + a->rowHeight),
            int16_t(std::min<int>(a->columnEdge[column] + c.width, a->listRect.right))};
  if (a->columnDividerPatternSet) r.left = int16_t(r.left + 1);
  if (column + 1 == a->lockedColumns) r.right = int16_t(r.right - 1);
  if (a->rowDividerPatternSet) r.bottom = int16_t(r.bottom - 1);
  InvertRect(&r);
}

void HighlightRow(AreaRecord* a, int row) {
  if (a->disableRowHighlight || row < a->firstRow || row > a->lastRow) return;
  for (int c = a->firstColumn; c <= a->lastColumn; ++c) HighlightCell(a, c, row);
  // columnEdge[columnCount] is where the last column ends. The space from there to the list's
  // right edge is inverted too, in the row's back colour.
  int end = a->columnEdge[std::max<int>(a->columnCount, 0)];
  if (end < a->listRect.right && a->columnCount > 0) {
    const RGBColor back = RowBackColorOr(a, row, Columns(a)[a->columnCount - 1].listBackColor);
    if (ColorAvailable()) RGBBackColor(&back);
    int top = RowTop(a, row);
    Rect r = {int16_t(top), int16_t(end), int16_t(top + a->rowHeight - (a->rowDividerPatternSet ? 1 : 0)),
              a->listRect.right};
    InvertRect(&r);
  }
}

void PaintList(AreaRecord* a) {
  PaintScope scope;
  if (scope.color) RGBBackColor(&kWhiteColor);
  // The whole list is erased in white first, then every visible row slot is painted.
  EraseRect(&a->listRect);
  PaintRows(a, true);
}

void ScrollAndRepaint(AreaRecord* a, const Rect& r, int dh, int dv) {
  if (a->window) SetPort(a->window);
  ArraysLock lock(a);
  {
    PaintScope scope;
    if (scope.color) RGBBackColor(&kWhiteColor);
    // The region is created the first time it is needed. ScrollRect adds the exposed pixels to it,
    // and PaintRows(a, false) then repaints only those. Both deltas are clamped to the 16-bit
    // range.
    if (!a->updateRegion) a->updateRegion = NewRgn();
    ScrollRect(&r, int16_t(std::clamp(dh, -32768, 32767)), int16_t(std::clamp(dv, -32768, 32767)), a->updateRegion);
  }
  // A horizontal scroll also shifts the header and footer columns, so both bands are repainted
  // whole.
  if (dh) {
    PaintHeaders(a);
    PaintFooters(a);
  }
  PaintRows(a, false);
}

void ScrollBy(AreaRecord* a, int columns, int rows) {
  if (columns) {
    // Only the scrolling part, right of the locked columns, is moved, by the pixel shift
    // ScrollColumns returns.
    int shift = ScrollColumns(a, columns);
    Rect r = a->listRect;
    r.left = a->columnEdge[a->firstScrollColumn];
    ScrollAndRepaint(a, r, shift, 0);
  }
  if (rows) {
    ScrollRows(a, rows);
    // Scrolling forward moves the pixels up: 2 rows of height 16 give dv = -32.
    ScrollAndRepaint(a, a->listRect, 0, -rows * a->rowHeight);
  }
}

void RepaintRowsNow(AreaRecord* a) {
  if (!a->window) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(a->window);
  {
    ArraysLock lock(a);
    PaintRows(a, true);
  }
  SetPort(saved);
}

void PaintRows(AreaRecord* a, bool full) {
  ColumnRecord* cols = Columns(a);
  // No columns, no column records or a non-positive row height paint nothing, which also keeps the
  // divisions below away from zero.
  if (!cols || a->columnCount <= 0 || a->rowHeight <= 0) return;
  PaintScope scope;
  bool color = scope.color;
  const Rect& list = a->listRect;
  Rect d;
  int r0, r1, c0, c1;
  if (full) {
    d = list;
    r0 = a->firstRow;
    // A full paint covers the whole list. With no vertical scroll range the last row is (list
    // height / rowHeight) - 1: a 100-pixel list with 16-pixel rows gives 5.
    r1 = a->vScrollMax == 0 ? (list.bottom - list.top) / a->rowHeight - 1 : a->lastRow;
    c0 = a->firstColumn;
    c1 = a->lastColumn;
  } else {
    if (!a->updateRegion || EmptyRgn(a->updateRegion)) return;
    GetRegionBounds(a->updateRegion, &d);
    if (!SectRect(&d, &list, &d)) return;
    // A partial paint covers only the rows the update region touches, with d.top moved back to the
    // first row's top. For example, with list.top 40, rowHeight 16 and firstRow 3, a d.top of 70
    // gives r0 4 and d.top 56. A d.bottom of 90 gives r1 = 3 + 49 / 16 = 6.
    r0 = a->firstRow + (d.top - list.top) / a->rowHeight;
    d.top = int16_t(list.top + (r0 - a->firstRow) * a->rowHeight);
    r1 = a->firstRow + (d.bottom - list.top - 1) / a->rowHeight;
    c0 = a->firstColumn;
    // c0 becomes the last painted column whose left edge is at or left of d.left. c1 becomes the
    // last one whose left edge is left of d.right.
    for (int n = NextPainted(a, c0); n >= 0 && a->columnEdge[n] <= d.left; n = NextPainted(a, n)) c0 = n;
    c1 = c0;
    for (int n = NextPainted(a, c1); n >= 0 && a->columnEdge[n] < d.right; n = NextPainted(a, n)) c1 = n;
  }
  // Rows whose slot would start below the list are never painted, whatever r1 was.
  int lastSlot = a->firstRow + (list.bottom - list.top) / a->rowHeight - 1;
  r1 = std::min(r1, lastSlot);

  // Divider patterns, aligned with the content through scrolling.
  if (a->rowDividerPatternSet || a->columnDividerPatternSet) {
    Rect port;
    GetPortBounds(a->drawPort ? a->drawPort : CurrentPort(), &port);
    int oh = full ? port.left : 0, ov = full ? port.top : 0;
    // For example, rowHeight 13 with firstRow 3 and ov 0 gives 39 % 8 = 7.
    int vphase = Rem8(ov + a->firstRow * a->rowHeight);
    int b = a->columnEdge[a->firstScrollColumn];
    for (int pass = 0; pass < 2; ++pass) {
      Rect s = d;
      int hphase;
      if (pass == 0) {
        if (s.left >= b) continue;
        s.right = int16_t(std::min<int>(s.right, b));
        hphase = Rem8(oh + a->columnEdge[a->firstColumn] - a->columnEdge[0]);
      } else {
        if (s.right <= b) continue;
        s.left = int16_t(std::max<int>(s.left, b));
        hphase = Rem8(oh + b - a->columnEdge[a->lockedColumns]);
      }
      SetOrigin(int16_t(hphase), int16_t(vphase));
      // Moves the clip into the shifted coordinates so that it still covers the same pixels.
      OffsetRect(&s, int16_t(hphase - oh), int16_t(vphase - ov));
      ClipRect(&s);
      if (a->rowDividerPatternSet) {
        PenPat(reinterpret_cast<const Pattern*>(a->rowDividerPattern));
        if (color) RGBForeColor(&a->rowDividerColor);
        // Starts one pixel above the first row's top. Each step adds rowHeight, so every line
        // lands on a row's last pixel, the one cells leave out when row dividers are patterned.
        int y = list.top + vphase - ov - 1 + (r0 - a->firstRow) * a->rowHeight;
        int last = a->vScrollMax != 0 ? r1 : lastSlot;
        for (int row = r0; row <= last; ++row) {
          y += a->rowHeight;
          MoveTo(int16_t(list.left - oh), int16_t(y));
          LineTo(int16_t(list.right - oh + 8), int16_t(y));
        }
      }
      if (a->columnDividerPatternSet) {
        PenPat(reinterpret_cast<const Pattern*>(a->columnDividerPattern));
        if (color) RGBForeColor(&a->columnDividerColor);
        for (int c = c0; c >= 0 && c <= c1; c = NextPainted(a, c)) {
          // No divider is drawn at column 0's left edge, and none at scrolled-out columns.
          if (a->scrolledOut[c] || c == 0) continue;
          int x = a->columnEdge[c] + hphase - oh;
          MoveTo(int16_t(x), int16_t(list.top - ov));
          LineTo(int16_t(x), int16_t(list.bottom - ov + 8));
        }
      }
      SetOrigin(int16_t(oh), int16_t(ov));
    }
    PenPat(&kBlackPat);
  }

  // The lock line.
  if (color) RGBForeColor(&kBlackColor);
  ClipRect(&d);
  // The lock line is drawn over any dividers, one pixel left of the first scrolling column and
  // only within d.
  int lx = a->columnEdge[a->firstScrollColumn] - 1;
  MoveTo(int16_t(lx), d.top);
  LineTo(int16_t(lx), d.bottom);

  // Rows.
  int end = a->columnEdge[a->columnCount];
  int y = d.top;
  for (int i = r0; i <= r1; ++i, y += a->rowHeight) {
    // Rows past lastRowIndex are erased in their column's list colour with no value or selection.
    bool exists = i <= a->lastRowIndex;
    for (int c = c0; c >= 0 && c <= c1; c = NextPainted(a, c)) {
      if (a->scrolledOut[c]) continue;
      const ColumnRecord& col = cols[c];
      Rect z = {int16_t(y), a->columnEdge[c], int16_t(y + a->rowHeight), int16_t(a->columnEdge[c] + col.width)};
      Rect k = z;
      // Trimmed to d. The divider pixel and the lock-line pixel are excluded only where the cell's
      // own edge lies inside d.
      if (z.left < d.left) k.left = d.left;
      else if (a->columnDividerPatternSet) k.left = int16_t(z.left + 1);
      if (z.right > d.right) k.right = d.right;
      else if (c + 1 == a->lockedColumns) k.right = int16_t(z.right - 1);
      if (a->rowDividerPatternSet) k.bottom = int16_t(k.bottom - 1);
      ClipRect(&k);
      if (exists) {
        SelectCellAttributes(a, c, i);
        EraseRect(&k);
        // Cells narrower than 5 pixels are erased but get no value.
        if (z.right - z.left >= 5) DrawCellValue(a, i, c, z);
        // Mode 1 highlights only the current cell. Mode 2 reads a row-major bitmap at i *
        // columnCount + c, so column 2 of row 3 with 5 columns is bit 17.
        if (a->cellSelectionMode == 1 && i == a->currentCellRow && c == a->currentCellColumn) HighlightCell(a, c, i);
        else if (a->cellSelectionMode == 2 && BitMsb(a->cellSelectionBits, i * a->columnCount + c))
          HighlightCell(a, c, i);
      } else {
        if (color) RGBBackColor(&col.listBackColor);
        EraseRect(&k);
      }
    }
    // Fills the space right of the last column with that column's list colour, or the row's own
    // back colour when the row exists.
    if (end < d.right) {
      Rect rest = {int16_t(y), int16_t(end), int16_t(y + a->rowHeight - (a->rowDividerPatternSet ? 1 : 0)), d.right};
      ClipRect(&rest);
      const RGBColor& last = cols[a->columnCount - 1].listBackColor;
      const RGBColor back = exists ? RowBackColorOr(a, i, last) : last;
      if (color) RGBBackColor(&back);
      EraseRect(&rest);
    }
    // Row selection applies only when cells are not selected individually. The clip goes back to d
    // because the last cell's clip is still set.
    if (exists && a->cellSelectionMode == 0) {
      bool selected = a->rowSelectionMode ? BitMsb(a->selectionBits, i) : i == a->currentRow;
      if (selected) {
        ClipRect(&d);
        HighlightRow(a, i);
      }
    }
  }
}

}  // namespace gridora
