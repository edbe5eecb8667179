// Changing an area's columns, shared by array and field columns, and asking
// for the area to be drawn or laid out again afterwards.
#pragma once

#include "gridora/records/area_record.h"
#include "platform/core/mactypes.h"

namespace gridora {

// Column changes shared by array and field columns: growing the column and
// area blocks from `old` to `total` columns (on failure both keep `old`),
// and settling hidden columns and redrawing afterwards.
OSErr GrowColumns(int old, int total);
void FinishColumnChange(AreaRecord* a, bool markReady);
// Inserting n columns at `first` into a grown block of `total` old columns:
// the records, descriptors and cell overrides from `first` on move up by n
// (the records in the gap are left for the caller to create).
void OpenColumnGap(AreaRecord* a, int first, int n, int total);
// Removes columns first..first + count - 1 of the current area (0-based,
// within its columns): their owned handles are released, the later records,
// descriptors and cell overrides move down, and the column and area blocks
// shrink. Answers the area (its block may have moved), whose columnCount then
// holds the new total for FinishColumnChange.
AreaRecord* RemoveColumns(int first, int count);

// Invalidates the area's rectangle grown by 4, unless the area waits for
// its first layout; RefreshArea also asks for a new layout.
void InvalidateGrown(AreaRecord* a);
void RefreshArea(AreaRecord* a);

}  // namespace gridora
