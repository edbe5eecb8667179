#include "gridora/input/clicks.h"

namespace gridora {

bool InGrowBox(AreaRecord*, Point) { return false; }
void TrackGrowBox(AreaRecord*, const EventRecord&) {}
void HeaderClick(AreaRecord*, const EventRecord&) {}
void ColumnLockDrag(AreaRecord*, const EventRecord&) {}
void ListClick(AreaRecord*, const EventRecord&) {}
void HeaderResizeCursor(AreaRecord*, Point) {}

}  // namespace gridora
