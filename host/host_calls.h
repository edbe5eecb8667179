// Host calls a plug-in makes about values and records: showing a value as the
// host formats it, and sorting a table's selection.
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

// One level of a selection sort: a field of a table, ascending or descending.
struct SortLevel {
  int16_t table;
  int16_t field;
  bool ascending;
};
// Sorts the current selection of `table` by `count` levels; true when the
// host reports no error.
bool SortSelection(int16_t table, const SortLevel* levels, int count);

}  // namespace hostbridge
