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
  int32_t type = 0;    // host field type 0..11
  int32_t length = 0;  // alphanumeric fields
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

// The current record of a table, for editing one field of it.
// Selector 5: the record at a 0-based position of the table's selection
// becomes current; returns the host's error.
int16_t GotoRecord(int16_t table, int32_t record);
// A record's number names it wherever it stands in the selection (no other
// record ever takes it), so an edit finds its own record again after the
// selection was sorted or had records deleted.
// Selector 9: the number of the table's current record; 0 when none.
int32_t CurrentRecordNumber(int16_t table);
// Selector 10: the record with this number becomes current, as GotoRecord
// makes it; *position gets its 0-based position in the selection. Returns
// the host's error (the record is not in the selection any more).
int16_t GotoRecordNumber(int16_t table, int32_t number, int32_t* position);
// Selector 40: whether another process holds the current record (an error
// counts as held).
bool IsRecordLocked(int16_t table);
// A value for SetFieldValue: the host reads the member its field's type
// needs (texts, alphanumeric values and pictures from `data`).
struct FieldValue {
  double real = 0;
  int16_t date[3] = {0, 0, 0};  // day, month, year
  int32_t longValue = 0;        // long integers and times
  int16_t shortValue = 0;       // integers and booleans
  Handle data = 0;              // the bytes of a text, string or picture
};
// Selector 18 into the current record (reals converted by selector 154
// first); returns the host's error.
int16_t SetFieldValue(int16_t table, int16_t field, const FieldValue& value);
// Selector 2; returns the host's error.
int16_t SaveRecord(int16_t table);
// Selector 11: the table's name (counted) into name[256]; false on error.
bool GetTableName(int16_t table, unsigned char* name);

}  // namespace hostbridge
