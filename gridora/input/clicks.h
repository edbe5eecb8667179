// Clicks in the area: the column lock and the list (the header and the
// corner boxes: header_clicks.h; the window's grow box: grow_box.h).
#pragma once
#include "gridora/input/grow_box.h"
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// A mouse-down in lockBox: the column-lock divider is dragged.
void ColumnLockDrag(AreaRecord* a, const EventRecord& ev);
// Mouse-downs in the list and its scroll bars, and the keys the entry leaves
// to the list.
void ListClick(AreaRecord* a, EventRecord& ev);

}  // namespace gridora
