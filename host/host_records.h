// Requests about the host's tables and records: field information, the size
// of a table's current selection, loading a range of the selection into named
// interprocess arrays, sorting the selection, and the host option a record
// sort switches off while it runs.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace hostbridge {

// Host error numbers the plug-ins tell apart.
constexpr int16_t kHostErrNoSuchField = 4001;
constexpr int16_t kHostErrNoSuchTable = 4003;

struct FieldInfo {
  int16_t error = -1;
  int32_t type = 0;     // host field type 0..11
  int32_t length = 0;   // alphanumeric fields
  uint8_t indexed = 0;
};
FieldInfo GetFieldInfo(int16_t table, int16_t field);  // selector 12

// Selector 6: records in the table's current selection (0 on error).
int32_t CountRecordsInSelection(int16_t table);

// Selector 166: fills the arrays named in the field list (a handle of
// `fields` entries) with the selection's records first..last (1-based);
// returns the host's error.
int16_t LoadRecordRange(Handle fieldList, int32_t first, int32_t last, int16_t fields);

struct SortLevel {
  int16_t field;
  bool ascending;
};
// Selector 13 on the table's selection, by up to `count` levels; when the
// host's flags ask for it, host option 57 is 0 during the sort. Returns the
// host's error.
int16_t SortRecords(int16_t table, const SortLevel* levels, int count);

// Selector 57.
void SetHostOption(int32_t value);

}  // namespace hostbridge
