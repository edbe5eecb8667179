// Showing a value as the host formats it. (Requests about tables and records
// are in host_records.h.)
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace hostbridge {

// The host's text of a value with a display format (counted, at most 87
// characters, into `out`). `kind` is kTypeReal (an 8-byte double), kTypeDate
// (day, month, year; `dateFormat` picks the date form), kTypeInteger or
// kTypeLongint; any other kind gives an empty text. Whatever text the host
// leaves is kept, even after an error.
void ValueToText(int kind, const void* value, ConstStringPtr format, int dateFormat, unsigned char* out);

}  // namespace hostbridge
