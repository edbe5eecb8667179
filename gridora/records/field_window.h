// The record window of a field-mode area as the area record holds it: the
// descriptor block (a head and one entry per field column) and the ring the
// window arrays form. The element of the k-th visible row is
// ((windowStart + k) mod windowCapacity) + 1. Field mode (gridora/fields)
// fills and changes them.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

constexpr int32_t kMaxFieldRecords = 32750;
constexpr int kFieldTypes = 12;  // host field types 0..11

// One field column: 24 bytes.
struct FieldEntry {
  int16_t table;
  int16_t field;
  uint8_t indexed;
  uint8_t type;                 // host field type
  int16_t length;               // alphanumeric fields
  unsigned char arrayName[16];  // counted, at most 15 characters
};
static_assert(sizeof(FieldEntry) == 24);

// The head of the descriptor block; fieldCount entries follow it.
struct FieldModeInfo {
  int16_t fieldCount;
  int32_t firstRecord;  // selection position (0-based) of row 0
  int32_t recordCount;  // rows shown, at most kMaxFieldRecords
  int16_t windowCapacity;
  int16_t windowStart;
  int16_t typeCounters[kFieldTypes];
};

// The descriptor of a field-mode area (locked or not: no allocation may
// happen while these pointers are used); nullptr outside field mode.
FieldModeInfo* FieldInfoOf(const AreaRecord* a);
FieldEntry* FieldEntries(const AreaRecord* a);

// The window slot (0-based element - 1) of a row, -1 when the row's record
// is not in the window.
int FieldModeSlot(const AreaRecord* a, int row);
// Rows whose values the window holds (what a layout may scan).
int FieldModeRowsToScan(const AreaRecord* a);

}  // namespace gridora
