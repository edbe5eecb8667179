// The host's LoadRecordRange: filling named arrays with a range of records of
// the current selection.
//
// The field list holds one entry per array: on hosts of version 0x600 and up
// (after the old hosts' offset of 0x200 is taken out) 42-byte entries {array
// name, counted, in 32 bytes; -1 (32 bit); 2 (8 bit); a reserved byte; table
// (16 bit); field (16 bit)}, on older hosts 38-byte entries {name in 31 bytes;
// 2 (8 bit); two reserved bytes; table at 34; field at 36}.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "plughost/database.h"
#include "plughost/values.h"

namespace plughost {

// What the loads asked for, for scripts that check how much a grid reads.
struct RecordRangeStats {
  int64_t calls = 0;                        // requests served
  int64_t records = 0;                      // records read, over all requests
  int32_t first = 0, last = 0, fields = 0;  // the last request
};
RecordRangeStats& LoadStats();

// Size of one field-list entry for a host version as the host reports it.
int FieldListEntrySize(int32_t hostVersion);

// Array kind and string element size (alphanumeric fields) for a field; 0
// when the field's type has no array kind.
uint8_t ArrayKindFor(const FieldDef& f, int16_t* stringSize);

// Fills one new array per entry with the records at 1-based positions
// first..last of the process's selection of the entry's table, element i
// holding record first + i - 1; positions past the end of the selection give
// empty elements. Every entry is checked before any array is made, so a bad
// list delivers nothing. `deliver` receives each array by name and owns it.
// Returns 0 or a host error (4001 no such field, 4003 no such table, 4006 a
// field type without arrays, -1 a malformed request, -108 no memory).
int16_t LoadRecordRange(Database& db, int process, const std::string& list, int entrySize, int32_t first,
                        int32_t last, int32_t entries,
                        const std::function<void(const std::string& name, const VarRecord& array)>& deliver);

}  // namespace plughost
