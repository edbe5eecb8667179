// The layout pass: the geometry of an area from its settings and data, its
// scroll bars and scroll position.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// The steps of the pass that reorder the rows (when the sort order asks for
// it) and rebuild the cell selection (in cell-selection mode 2) belong to
// the selection layer above; the caller of the pass hands them in
// (SelectionLayoutSteps in gridora/select/layout_steps.h).
struct LayoutSteps {
  bool (*sortRows)(AreaRecord* a);
  bool (*syncCellSelection)(AreaRecord* a);
};

void ComputeLayout(AreaRecord* a, const LayoutSteps& steps);
int16_t AutoColumnWidth(AreaRecord* a, int column, int rowsToScan);
int16_t DefaultListJustification(int32_t kind);
int LastVisibleColumn(const AreaRecord* a);
int MaxLockableColumns(const AreaRecord* a);
int HorizontalScrollMax(const AreaRecord* a);
void ShiftColumnEdges(AreaRecord* a, int from, int delta);
// Returns the pixel shift of the scrolling columns.
int ScrollColumns(AreaRecord* a, int delta);
void ScrollRows(AreaRecord* a, int delta);
void SetScrollMax(AreaRecord* a, bool vertical, int16_t n);
void SetScrollValue(AreaRecord* a, bool vertical, int16_t n);
// Lays the area out in its window's port.
void RunLayoutPass(AreaRecord* a, const LayoutSteps& steps);
// Line height (ascent + descent + leading) and ascent of a font.
void FontLine(int16_t font, int16_t size, int16_t style, int* height, int* ascent);
// Moves the area's rectangles and column edges by (dh, dv).
void OffsetArea(AreaRecord* a, int16_t dh, int16_t dv);

}  // namespace gridora
