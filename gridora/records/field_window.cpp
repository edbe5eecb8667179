/*
 * Reads a field-mode area's descriptor block (its head, then the entries) and maps visible rows
 * onto slots of the ring-shaped record window. Outside field mode, rows map to themselves.
 */
#include "gridora/records/field_window.h"

#include "platform/memory/handles.h"

namespace gridora {

FieldModeInfo* FieldInfoOf(const AreaRecord* a) {
  if (!a || !a->fieldModeInfo) return nullptr;
  return reinterpret_cast<FieldModeInfo*>(DerefHandle(a->fieldModeInfo));
}

FieldEntry* FieldEntries(const AreaRecord* a) {
  if (!a || !a->fieldModeInfo) return nullptr;
  return reinterpret_cast<FieldEntry*>(DerefHandle(a->fieldModeInfo) + sizeof(FieldModeInfo));
}

int FieldModeSlot(const AreaRecord* a, int row) {
  const FieldModeInfo* info = FieldInfoOf(a);
  if (!info) return row;
  int k = row - a->firstRow;
  // With windowCapacity 50, windowStart 45 and firstRow 100, row 110 gives k = 10 and slot 55,
  // which wraps to 5. Row 160 falls outside and gives -1.
  if (k < 0 || k >= info->windowCapacity) return -1;
  int slot = k + info->windowStart;
  if (slot >= info->windowCapacity) slot -= info->windowCapacity;
  return slot;
}

int FieldModeRowsToScan(const AreaRecord* a) {
  const FieldModeInfo* info = FieldInfoOf(a);
  return info ? info->windowCapacity : a->rowCount;
}

}  // namespace gridora
