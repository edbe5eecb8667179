// Choosing a cell's value from a pop-up: cells whose enterability mode is 2
// or 3 show, on a click in the 20 pixels at their right, their column's
// choice list, a calendar (dates), a time picker (times) or the column's
// hierarchical menu set. The choice replaces the entry's text and is
// committed as typing would be.
#pragma once
#include "gridora/records/area_record.h"

namespace gridora {

// Width of the pop-up zone at a cell's right edge.
constexpr int kPopupZoneWidth = 20;

// Whether a click at h in column's cells falls in its pop-up zone.
bool InPopupZone(AreaRecord* a, int column, int16_t h);

}  // namespace gridora
