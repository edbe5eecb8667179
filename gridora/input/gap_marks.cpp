// Marks of where a drag over a grid area would land (see gap_marks.h).
#include "gridora/input/gap_marks.h"

#include <algorithm>

#include "gridora/select/row_selection.h"

namespace gridora {
namespace {

constexpr int kTriangle = 5;  // half the height of a gap triangle

// The triangle is drawn as a polygon, turned into a region and added to `to`. When no polygon is
// made, nothing is added.
void AddTriangle(RgnHandle to, int x0, int y0, int x1, int y1, int x2, int y2) {
  PolyHandle poly = OpenPoly();
  MoveTo(int16_t(x0), int16_t(y0));
  LineTo(int16_t(x1), int16_t(y1));
  LineTo(int16_t(x2), int16_t(y2));
  LineTo(int16_t(x0), int16_t(y0));
  ClosePoly();
  if (!poly) return;
  RgnHandle r = NewRgn();
  PolyRgn(r, poly);
  KillPoly(poly);
  UnionRgn(to, r, to);
  DisposeRgn(r);
}

}  // namespace

// How far outside the list the marks sit. With focus and area selected mode 1 it is 2; modes 2 and
// 3 give 4; higher modes give 0. Otherwise it is 2 with the modern look and 1 without.
int FocusFrameInset(const AreaRecord* a) {
  if (a->hasFocus && a->areaSelectedMode > 0) {
    if (a->areaSelectedMode == 1) return 2;
    return a->areaSelectedMode <= 3 ? 4 : 0;
  }
  return a->useModernLook ? 2 : 1;
}

// A ring `width` pixels wide inside r: the whole rect minus its inset.
void AddFrame(RgnHandle to, Rect r, int width) {
  RgnHandle outer = NewRgn(), inner = NewRgn();
  RectRgn(outer, &r);
  InsetRect(&r, int16_t(width), int16_t(width));
  RectRgn(inner, &r);
  DiffRgn(outer, inner, outer);
  UnionRgn(to, outer, to);
  DisposeRgn(outer);
  DisposeRgn(inner);
}

// Below the list, the gap comes after the last row when scrolled to the end, and at lastRow
// otherwise. Inside, the row slot is found by row height, at least 1. With top 100, height 16 and
// v 140, the gap is firstRow + 2.
int RowGapAt(const AreaRecord* a, int v) {
  if (v >= a->listRect.bottom) return a->vScrollValue >= a->vScrollMax ? a->lastRowIndex + 1 : a->lastRow;
  int slot = v < a->listRect.top ? 0 : (v - a->listRect.top) / std::max<int>(a->rowHeight, 1);
  return std::min(a->firstRow + slot, a->lastRowIndex + 1);
}

// The triangle's point touches the left of the list at the gap's top edge, clamped into the list,
// and its base lies to the left.
void AddRowGapMark(RgnHandle to, const AreaRecord* a, int gap) {
  const Rect& list = a->listRect;
  int y = std::clamp<int>(list.top + (gap - a->firstRow) * a->rowHeight, list.top, list.bottom);
  int x = list.left - FocusFrameInset(a);
  AddTriangle(to, x, y, x - kTriangle, y + kTriangle, x - kTriangle, y - kTriangle);
}

// Right of the last shown column, the gap comes after it. Otherwise the columns are scanned from
// the right for the first shown one whose left edge is at or left of h.
int ColumnGapAt(const AreaRecord* a, int h) {
  if (a->lastColumn < 0) return 0;
  if (h >= ShownRightEdge(a, a->lastColumn)) return a->lastColumnIndex + 1;
  for (int i = a->lastColumn; i >= a->firstColumn && i >= 0; --i)
    if (!a->scrolledOut[i] && a->columnEdge[i] <= h) return i;
  return std::max<int>(a->firstColumn, 0);
}

// The mark goes at the gap column's left edge. A scrolled-out column uses the previous column's
// right edge, and a gap after the last column uses that column's right edge minus one.
void AddColumnGapMark(RgnHandle to, const AreaRecord* a, int gap) {
  if (a->lastColumn < 0) return;
  int x;
  if (gap > a->lastColumnIndex) x = ShownRightEdge(a, a->lastColumn) - 1;
  else if (a->scrolledOut[gap] && gap > 0) x = ShownRightEdge(a, gap - 1);
  else x = a->columnEdge[gap];
  if (a->columnDividerPatternSet) ++x;
  x = std::min<int>(x, a->listRect.right);
  int y = a->headerRect.top - FocusFrameInset(a);
  // Keeps x + y odd.
  if (((x + y) & 1) == 0) --x;
  AddTriangle(to, x, y, x + kTriangle, y - kTriangle, x - kTriangle, y - kTriangle);
}

// Painted in XOR with gray, so painting the same region again takes the marks away. The caller's
// pen is restored afterwards.
void PaintMarks(RgnHandle marks) {
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  PenMode(patXor);
  PenPat(&kGrayPat);
  PaintRgn(marks);
  SetPenState(&pen);
}

}  // namespace gridora
