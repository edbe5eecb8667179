// Finding a row by typing: characters typed within the double-click interval
// of each other form one burst, and the search finds the first row of the
// (ascending) column whose value starts with the burst or sorts after it.
#pragma once
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// The row typing has reached in a string or text column (arrays locked).
int TypeAheadFind(AreaRecord* a, const EventRecord& ev, int column);

}  // namespace gridora
