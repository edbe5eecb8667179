// Field mode: an area whose columns show fields of host tables through a
// record window.
//
// The area keeps only the records around its visible rows: one window array
// per field column, refilled from the host whenever the visible rows change.
// The window is a ring: the element of the k-th visible row is
// ((windowStart + k) mod windowCapacity) + 1, so a scroll by a few rows loads
// only the records that came into view. The window arrays are interprocess
// arrays with generated names ("aGRD", a type tag, a counter) that a compiled
// database declares in its method "Compiler_GRD".
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "gridora/records/field_window.h"
#include "host/command_args.h"

namespace gridora {

// Result codes of SetFieldColumns and InsertFieldColumns (7 also answers
// SetMainTable in field mode).
enum FieldColumnsResult : int32_t {
  kFieldsOk = 0,
  kFieldMissing = 1,
  kFieldTableMissing = 2,
  kFieldTypeUnsupported = 3,
  kFieldTooManyColumns = 4,
  kFieldHostTooOld = 5,
  kFieldNoMemory = 6,
  kFieldWrongMode = 7,  // array columns present (or, for SetMainTable, field mode)
};

// Array kind of a host field type (0 when the type is not supported) and the
// tag of its array names.
int32_t FieldArrayKind(int type);
const char* FieldTypeTag(int type);

// The area's lifecycle: creation and destruction.
void InitFieldMode(AreaRecord* a);
void ReleaseFieldMode(AreaRecord* a);

int32_t SetMainTable(int16_t table);
int32_t SetFieldColumns(int16_t table, int first, int count, const int16_t* fields, bool inserting);
void DeleteFieldColumns(int first, int count);
void ReloadRecords(int how);
void SetRecordRange(int32_t first, int32_t count);
void LeaveFieldMode(AreaRecord* a);

// Refills the window for rows firstRow..lastRow after a vertical scroll by
// delta rows (0: a full reload); returns 0 or the host's error.
int16_t LoadRecordWindow(AreaRecord* a, int firstRow, int lastRow, int delta);
// A full reload for the visible rows; false when the host failed.
bool LoadVisibleRecords(AreaRecord* a);

// Whether a column's field can be a sort key: a field of the main table that
// is neither a text nor a picture.
bool FieldColumnSortable(const AreaRecord* a, int column);
// Asks the host to sort the main table's selection by sortOrder's first
// keyCount keys; true when the host sorted.
bool SortRecords(AreaRecord* a, int keyCount);

// Commands 86 to 91.
void SetMainTableCmd(const CommandCall& p);
void SetFieldColumnsCmd(const CommandCall& p);
void InsertFieldColumnsCmd(const CommandCall& p);
void DeleteFieldColumnsCmd(const CommandCall& p);
void ReloadRecordsCmd(const CommandCall& p);
void SetRecordWindowCmd(const CommandCall& p);

}  // namespace gridora
