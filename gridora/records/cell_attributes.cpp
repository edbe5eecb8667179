/*
 * Keeps per-cell overrides in the sparse table of row lists. SetCellAttribute reads an existing
 * entry or starts a blank one, edits its flags and value, then appends, rewrites or removes it.
 * ResizeCellAttributes and ShiftCellColumns keep the table in step with row and column changes.
 * Removals, resizes and shifts finish with a TableEmpty check that releases a table left without
 * lists.
 */
#include "gridora/records/cell_attributes.h"

#include <algorithm>
#include <cstring>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// Each slot holds a row list's handle as a 32-bit value; slot 0 is not read here, and row r is at
// offset (r + 1) * 4, so row 2 is at byte 12.
constexpr Size kSlotBytes = 4;
constexpr Size kListHead = 2;
constexpr Size kEntryBytes = sizeof(CellEntry);
// Bits 0 through 4 are the five attribute bits. kEnterableValue lies outside them, so an entry
// holding only that bit counts as empty.
constexpr uint8_t kAnyAttribute = 0x1F;

// The entries the block has room for, which can exceed its count.
int ListCapacity(Handle list) { return int((GetHandleSize(list) - kListHead) / kEntryBytes); }

void PutListCount(Handle list, int n) { PutField<int16_t>(DerefHandle(list), 0, int16_t(n)); }

void PutListEntry(Handle list, int k, const CellEntry& e) {
  std::memcpy(DerefHandle(list) + kListHead + k * kEntryBytes, &e, size_t(kEntryBytes));
}

void PutSlot(AreaRecord* a, int row, Handle list) {
  PutField<uint32_t>(DerefHandle(a->cellAttributes), (row + 1) * int(kSlotBytes), list);
}

// Position of the column's entry in a row list, or -1.
int FindInList(Handle list, int column) {
  const char* p = DerefHandle(list);
  int n = CellListCount(list);
  for (int k = 0; k < n; ++k)
    if (GetField<int16_t>(p, int(kListHead + k * kEntryBytes)) == column) return k;
  return -1;
}

// Entries a new row list gets room for (used 0) or a full one grows by: the
// area's allocation step, but no more than the shown columns not yet listed.
int AllocationStep(const AreaRecord* a, int used) {
  // Example: cellOptimization 10 and 60 shown columns give a step of 10 up to 50 used; with 25
  // columns and 20 used it is 25 - 20 = 5. The max with 1 keeps a step once used reaches
  // columnCount.
  int step = std::clamp<int>(a->cellOptimization, 10, 50);
  return std::max(1, std::min(step, a->columnCount - used));
}

bool TableEmpty(const AreaRecord* a) {
  int rows = CellTableRows(a);
  for (int r = 0; r < rows; ++r)
    if (CellRowList(a, r)) return false;
  return true;
}

// Removes entry k of row `row`'s list; an empty list and then an empty table
// are disposed of.
void RemoveEntry(AreaRecord* a, int row, Handle list, int k) {
  int n = CellListCount(list);
  char* p = DerefHandle(list) + kListHead;
  // Entries after k slide down one place to close the gap.
  if (k + 1 < n)
    std::memmove(p + k * kEntryBytes, p + (k + 1) * kEntryBytes, size_t(n - k - 1) * size_t(kEntryBytes));
  PutListCount(list, n - 1);
  // Only a list that held a single entry is disposed of.
  if (n > 1) return;
  DisposeHandle(list);
  PutSlot(a, row, 0);
  if (TableEmpty(a)) FreeCellAttributes(a);
}

// Appends an entry to row `row`'s list, creating the table and the list as
// needed; false (nothing stored) when memory runs out.
bool AppendEntry(AreaRecord* a, int row, const CellEntry& e) {
  if (!a->cellAttributes) {
    // The new table is zeroed, so every row starts with no list.
    a->cellAttributes = NewHandleClear(Size(a->rowCount + 1) * kSlotBytes);
    if (!a->cellAttributes) return false;
  }
  // Rows beyond the table's slots are refused, which covers a table shorter than rowCount + 1.
  if (row + 1 >= Size(GetHandleSize(a->cellAttributes) / kSlotBytes)) return false;
  Handle list = CellRowList(a, row);
  int n = 0;
  if (!list) {
    list = NewHandle(kListHead + AllocationStep(a, 0) * kEntryBytes);
    if (!list) {
      if (TableEmpty(a)) FreeCellAttributes(a);
      return false;
    }
    PutListCount(list, 0);
    PutSlot(a, row, list);
  } else {
    n = CellListCount(list);
    // A full list grows by another step. If that fails, the list keeps its old size and entries,
    // and nothing is stored.
    if (n >= ListCapacity(list)) {
      SetHandleSize(list, kListHead + (n + AllocationStep(a, n)) * kEntryBytes);
      if (MemError() != noErr) return false;
    }
  }
  // n is the old count, so the entry lands right after the existing ones.
  PutListEntry(list, n, e);
  PutListCount(list, n + 1);
  return true;
}

}  // namespace

int CellTableRows(const AreaRecord* a) {
  if (!a->cellAttributes) return 0;
  // Slot 0 is not a row, so a 44-byte table has 10 rows. The max covers a block shorter than one
  // slot.
  return std::max(0, int(GetHandleSize(a->cellAttributes) / kSlotBytes) - 1);
}

Handle CellRowList(const AreaRecord* a, int row) {
  if (row < 0 || row >= CellTableRows(a)) return 0;
  return GetField<uint32_t>(DerefHandle(a->cellAttributes), (row + 1) * int(kSlotBytes));
}

int CellListCount(Handle list) {
  Size size = GetHandleSize(list);
  if (size < kListHead) return 0;
  // The stored count is clamped to what the block can hold, so a bad count cannot read past the
  // block.
  return std::clamp<int>(GetField<int16_t>(DerefHandle(list), 0), 0, int((size - kListHead) / kEntryBytes));
}

CellEntry CellListEntry(Handle list, int k) {
  CellEntry e;
  std::memcpy(&e, DerefHandle(list) + kListHead + k * kEntryBytes, sizeof e);
  return e;
}

bool FindCellEntry(const AreaRecord* a, int column, int row, CellEntry* out) {
  Handle list = CellRowList(a, row);
  if (!list) return false;
  int k = FindInList(list, column);
  if (k < 0) return false;
  *out = CellListEntry(list, k);
  return true;
}

void SetCellAttribute(AreaRecord* a, int column, int row, Attribute what, AttrValue value, bool clear) {
  // A cell outside kMaxColumns or the current rowCount is ignored.
  if (column < 0 || column >= kMaxColumns || row < 0 || row >= a->rowCount) return;
  Handle list = CellRowList(a, row);
  int k = list ? FindInList(list, column) : -1;
  // Clearing a cell that has no entry changes nothing and allocates nothing.
  if (k < 0 && clear) return;
  CellEntry e = k >= 0 ? CellListEntry(list, k) : CellEntry{int16_t(column), 0, 0, 0, {}, {}};
  uint8_t bit = AttrBit(what);
  if (clear) {
    e.flags = uint8_t(e.flags & ~bit);
    // Clearing enterability also drops the stored value, so a later set starts from 0.
    if (what == kAttrEnterable) e.flags = uint8_t(e.flags & ~kEnterableValue);
  } else {
    e.flags = uint8_t(e.flags | bit);
    switch (what) {
      case kAttrStyle: e.style = uint8_t(value.number); break;
      case kAttrFont: e.font = value.number; break;
      case kAttrForeColor: e.fore = value.color; break;
      case kAttrBackColor: e.back = value.color; break;
      case kAttrEnterable:
        // Only the low bit of the number counts: 2 means not enterable, 3 means enterable.
        e.flags = uint8_t((e.flags & ~kEnterableValue) | ((value.number & 1) ? kEnterableValue : 0));
        break;
    }
  }
  // A failed append is ignored, so the override is lost. An edited entry stays in place while any
  // attribute bit remains, and is removed otherwise.
  if (k < 0) {
    AppendEntry(a, row, e);
  } else if (e.flags & kAnyAttribute) {
    PutListEntry(list, k, e);
  } else {
    RemoveEntry(a, row, list, k);
  }
}

bool GetCellAttribute(const AreaRecord* a, int column, int row, Attribute what, AttrValue* out) {
  CellEntry e;
  if (!FindCellEntry(a, column, row, &e) || !(e.flags & AttrBit(what))) return false;
  switch (what) {
    case kAttrStyle: out->number = e.style; break;
    case kAttrFont: out->number = e.font; break;
    case kAttrForeColor: out->color = e.fore; break;
    case kAttrBackColor: out->color = e.back; break;
    case kAttrEnterable: out->number = (e.flags & kEnterableValue) ? 1 : 0; break;
  }
  return true;
}

void ResizeCellAttributes(AreaRecord* a) {
  if (!a->cellAttributes) return;
  // Rows from the new count up to the old one lose their lists before the block shrinks, so no
  // live handle is cut off with its slot. A negative rowCount counts as 0.
  int old = CellTableRows(a), rows = std::max<int>(a->rowCount, 0);
  for (int r = rows; r < old; ++r) {
    if (Handle list = CellRowList(a, r)) DisposeHandle(list);
    PutSlot(a, r, 0);
  }
  SetHandleSize(a->cellAttributes, Size(rows + 1) * kSlotBytes);
  // A table that cannot be resized is released whole, lists included.
  if (MemError() != noErr) {
    FreeCellAttributes(a);
    return;
  }
  // Slots gained by growing are zeroed, so the new rows have no list.
  if (rows > old)
    std::memset(DerefHandle(a->cellAttributes) + (old + 1) * kSlotBytes, 0, size_t(rows - old) * kSlotBytes);
  if (TableEmpty(a)) FreeCellAttributes(a);
}

void ShiftCellColumns(AreaRecord* a, int first, int delta) {
  if (!a->cellAttributes || delta == 0) return;
  // Example: first 5 and delta -2 give gone 3. Columns 3 and 4 are dropped, and columns 5 and 6
  // become 3 and 4. With delta > 0, gone equals first, so nothing is dropped by that test.
  const int gone = delta < 0 ? first + delta : first;  // cells of columns gone..first-1 go
  const int rows = CellTableRows(a);
  for (int r = 0; r < rows; ++r) {
    Handle list = CellRowList(a, r);
    if (!list) continue;
    const int n = CellListCount(list);
    int kept = 0;
    for (int k = 0; k < n; ++k) {
      CellEntry e = CellListEntry(list, k);
      if (e.column >= gone && e.column < first) continue;
      if (e.column >= first) e.column = int16_t(e.column + delta);
      // Entries pushed to kMaxColumns or beyond by an insertion are dropped.
      if (e.column >= kMaxColumns) continue;
      // Entries are compacted in place; kept never passes k, so no unread entry is overwritten.
      PutListEntry(list, kept++, e);
    }
    PutListCount(list, kept);
    if (kept == 0) {
      DisposeHandle(list);
      PutSlot(a, r, 0);
    }
  }
  if (TableEmpty(a)) FreeCellAttributes(a);
}

void FreeCellAttributes(AreaRecord* a) {
  int rows = CellTableRows(a);
  // The lists go first, because they are reachable only through the table.
  for (int r = 0; r < rows; ++r)
    if (Handle list = CellRowList(a, r)) DisposeHandle(list);
  ReleaseHandle(&a->cellAttributes);
}

void InitCellAttributes(AreaRecord*) {}

void ReleaseCellAttributes(AreaRecord* a) {
  FreeCellAttributes(a);
  ReleaseHandle(&a->cellSelectionBits);
}

}  // namespace gridora
