// Clicks in the area: the grow box, the header, the column lock and the list.
// Until click handling exists each routine does nothing.
#pragma once
#include "gridora/model/area_record.h"
#include "platform/events/events.h"

namespace gridora {

bool InGrowBox(AreaRecord* a, Point where);
void TrackGrowBox(AreaRecord* a, const EventRecord& ev);
void HeaderClick(AreaRecord* a, const EventRecord& ev);
void ColumnLockDrag(AreaRecord* a, const EventRecord& ev);
// Clicks in the list, and the keys the keyboard code leaves to it.
void ListClick(AreaRecord* a, const EventRecord& ev);
// The cursor over a column edge of the header.
void HeaderResizeCursor(AreaRecord* a, Point where);

}  // namespace gridora
