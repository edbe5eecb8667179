// The settings blob: an area's settings and column records as a block the
// database keeps (commands SaveSettings and RestoreSettings). The layout:
//
//   header   tag "GRD ", format bytes 6 0 128 0, column count n (16 bit),
//            255 offsets (32 bit) of the column sections, 0 past n
//   body     the area's settings in sixteen fixed groups
//   columns  n sections, each at the offset its header entry gives
//
// Everything is big-endian except colours (see blob_io.h). Older blobs (first
// format byte below 6) carry 100 offsets and fewer groups; blobs tagged
// "TBQ " carry only the first four groups and the first half of each column.
#pragma once
#include <cstddef>

#include "gridora/records/area_record.h"
#include "host/command_args.h"

namespace gridora {

// Writes the area's blob into *blob, allocating it when 0 and resizing it
// otherwise; false when memory is short (then *blob is left as it was).
bool SaveAreaSettings(AreaRecord* a, Handle* blob);
// Reads a blob into the current area: true when it was applied. A blob with
// another tag, or one that ends before its last field or column section,
// changes nothing.
bool RestoreAreaSettings(const void* bytes, size_t size);

// Commands 48 and 49.
void SaveSettingsCmd(const CommandCall& p);
void RestoreSettingsCmd(const CommandCall& p);

}  // namespace gridora
