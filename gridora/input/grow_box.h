// The window's grow box of an area that follows its window (userResizable):
// the user picks a new window size there, which the host applies when it
// handles the area event.
#pragma once
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// Whether a point (local) lies in the window's grow box: the 15 by 15
// square in the bottom-right corner of its port rectangle.
bool InGrowBox(AreaRecord* a, Point where);
// Tracks the new size within the area's limits; a changed size goes to
// requestedWindowWidth and requestedWindowHeight and is reported (-9). An
// entry that refused to close stops it.
void TrackGrowBox(AreaRecord* a, const EventRecord& ev);

}  // namespace gridora
