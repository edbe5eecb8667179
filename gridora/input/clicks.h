// Clicks in the area: the grow box, the column lock and the list (the header
// and the corner boxes: header_clicks.h). The grow box is not handled yet.
#pragma once
#include "gridora/model/area_record.h"
#include "platform/events/events.h"

namespace gridora {

bool InGrowBox(AreaRecord* a, Point where);
void TrackGrowBox(AreaRecord* a, const EventRecord& ev);
// A mouse-down in lockBox: the column-lock divider is dragged.
void ColumnLockDrag(AreaRecord* a, const EventRecord& ev);
// Mouse-downs in the list and its scroll bars, and the keys the entry leaves
// to the list.
void ListClick(AreaRecord* a, EventRecord& ev);

}  // namespace gridora
