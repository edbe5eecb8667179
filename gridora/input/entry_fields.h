// Entries in field mode: the row's record is made current in the host when
// the entry opens, and a committed value goes into the record's field, which
// is saved and released. A refusal by the host (a record another process
// holds, a value the field does not take) keeps the entry open and shows the
// host's error.
#pragma once
#include "gridora/records/area_record.h"

namespace gridora {

// Whether a field column takes entries: its field belongs to the area's
// table. Array columns always do.
bool FieldColumnEnterable(const AreaRecord* a, int column);

// The element (1-based) of a row in its column's array: the row itself in
// array mode, its record-window slot in field mode; 0 when the window does
// not hold the row.
int EntryElement(const AreaRecord* a, int row);

// Makes the row's record current; true when it is loaded (the host reported
// no error and no other process holds it).
bool LoadEntryRecord(AreaRecord* a, int row);

// After the cell's element took the new value: when the entry changed it,
// the value is written into the record's field and the record saved; then
// the record is released. False when the host refused (the error is shown in
// an alert and the record stays as it was).
bool WriteEntryField(AreaRecord* a, int column, int row);
// A write the host refused when the entry closes anyway (a pop-up's
// choice): the record is let go and the rows show what the records hold.
void DropRefusedEntryValue(AreaRecord* a);

}  // namespace gridora
