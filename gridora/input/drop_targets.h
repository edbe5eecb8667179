// Drags arriving over a window: the feedback of the grid areas that accept
// them (a triangle at the gap where rows or a column would go, a frame around
// the target row or cell), the auto-scroll near the list's edges, the
// highlight of drop areas, and which area takes the drop.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// The library's tracking messages (enter, inside, leave) for the grid areas
// and the drop areas of `window`; `drag` is the drag data record.
void TrackDragOverGrids(int16_t message, void* window, const void* drag);
void TrackDragOverDropAreas(int16_t message, void* window, const void* drag);
// A drop on `window`: the first area that shows it accepts it (its handle
// and host value go into the source's drop result record) and answers 0;
// otherwise -1857. A grid area that takes the drop reports it.
int16_t ReceiveDropOnGrids(void* window, const void* drag);
int16_t ReceiveDropOnDropAreas(void* window, const void* drag);

}  // namespace gridora
