// The layout pass: the geometry of an area from its settings and data, its
// scroll bars and scroll position.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

void ComputeLayout(AreaRecord* a);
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
// Scrolls by whole columns and rows and repaints what the scroll exposes.
void ScrollBy(AreaRecord* a, int columns, int rows);
// Lays the area out in its window's port.
void RunLayoutPass(AreaRecord* a);
// Moves the area's rectangles and column edges by (dh, dv).
void OffsetArea(AreaRecord* a, int16_t dh, int16_t dv);

}  // namespace gridora
