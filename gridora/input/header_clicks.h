// Clicks in the header row and the corner boxes: sorting by a header click
// (or through the sort editor), resizing a column by its divider, and the
// pixel-width button.
#pragma once
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// A mouse-down in headerRect or upperRightBox.
void HeaderClick(AreaRecord* a, const EventRecord& ev);
// A mouse-down in lowerRightBox: with displayPixelWidth, a push button that
// turns the pixel-width display on or off.
void PixelWidthClick(AreaRecord* a, const EventRecord& ev);
// The resize cursor over a column divider of the header, else the arrow.
// Returns whether it set the resize cursor.
bool HeaderResizeCursor(AreaRecord* a, Point where);
// Widens column `column` by `delta` pixels (narrows for a negative one),
// moves the following columns and repaints.
void ChangeColumnWidth(AreaRecord* a, int column, int delta);

}  // namespace gridora
