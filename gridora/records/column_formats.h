// A column's display format: the default a column of each array kind gets,
// and filling a placeholder format from a value.
#pragma once

#include "gridora/records/area_record.h"
#include "platform/core/mactypes.h"

namespace gridora {

// Gives a column without a format the default of its array kind (from the
// plug-in's strings); a boolean column's format becomes its two labels.
void DefaultColumnFormat(AreaRecord* a, int column);
// Fills the format's '#' placeholders from the value, right to left; `out`
// has room for 256 bytes.
void ApplyPlaceholderFormat(ConstStringPtr value, ConstStringPtr format, unsigned char* out);

}  // namespace gridora
