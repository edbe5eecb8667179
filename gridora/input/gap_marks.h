// The marks that show where something dragged over a grid area would land,
// shared by drops from the drag library and by row and column moves: the
// gap between rows or columns under the pointer, the small triangle outside
// the list that points at it, frames around rows and cells, all collected
// in one region that is painted exclusive-or with the grey pattern (painted
// again, it is gone).
#pragma once
#include "gridora/records/area_record.h"
#include "platform/graphics/quickdraw.h"

namespace gridora {

// The width of the frame an area draws around itself with the focus: the
// triangles sit just outside it.
int FocusFrameInset(const AreaRecord* a);

// Adds to `to` a frame `width` pixels wide just inside r.
void AddFrame(RgnHandle to, Rect r, int width);

// The gap between rows at v: the row a dropped one goes before (lastRowIndex
// + 1 after the last). Below the list: after the last row when the list is
// scrolled to its end, else before the last row shown.
int RowGapAt(const AreaRecord* a, int v);
// Adds the triangle left of the list pointing right at the top of row gap.
void AddRowGapMark(RgnHandle to, const AreaRecord* a, int gap);

// The gap between columns at h: the column under the pointer (the last
// shown one whose left edge is at or left of h, the first shown one when
// none), or lastColumnIndex + 1 right of the last shown column.
int ColumnGapAt(const AreaRecord* a, int h);
// Adds the triangle above the header pointing down at the left edge of
// column gap (the right edge of the last column for the gap after it, the
// right edge of the column before it when gap is scrolled out).
void AddColumnGapMark(RgnHandle to, const AreaRecord* a, int gap);

// Paints (or paints away) the marks: exclusive-or with the 50 % grey
// pattern, pen size 1; the pen comes back as it was.
void PaintMarks(RgnHandle marks);

}  // namespace gridora
