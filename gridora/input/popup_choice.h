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

// The pop-up for (column, row) at `point` (local to the area's window).
// openedHere: the click opened no entry yet (the entry method runs with
// reason 10 and an editor is made for the choice); otherwise the open
// entry's method runs with reason 11. Either way the entry closes after the
// choice (or the cancel, which leaves the value as it was).
void PopupChoice(AreaRecord* a, int column, int row, Point point, bool openedHere);

}  // namespace gridora
