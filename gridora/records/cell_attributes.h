// Per-cell overrides of the look of a column and row: style, font, fore and
// back colour, and whether the cell may be entered; and the cell selection's
// bits (released with them).
//
// The overrides live in a sparse table that exists only while some cell has
// one: `cellAttributes` is 0, or a block of rowCount + 1 32-bit slots where
// slot r + 1 holds the handle of row r's list, or 0. A row list is a 16-bit
// entry count followed by that many 18-byte CellEntry records (its block may
// have room for more). Rows and columns are 0-based here.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "host/command_args.h"

namespace gridora {

// The attributes a cell or a row can override (rows have the first four).
enum Attribute : uint8_t {
  kAttrStyle = 0,
  kAttrFont = 1,
  kAttrForeColor = 2,
  kAttrBackColor = 3,
  kAttrEnterable = 4,
};

// Flag bits of an entry: bit n says attribute n is set; kEnterableValue is the
// enterability itself.
constexpr uint8_t AttrBit(Attribute what) { return uint8_t(1u << what); }
constexpr uint8_t kEnterableValue = 0x20;
constexpr uint8_t kCellFlagsMask = 0x3F;

// One attribute's value: style, font and enterability (0 or 1) in `number`,
// colours in `color`.
struct AttrValue {
  int16_t number = 0;
  RGBColor color{};
};

// One entry of a row list, in its stored layout.
struct CellEntry {
  int16_t column;
  uint8_t flags;
  uint8_t style;
  int16_t font;
  RGBColor fore, back;
};
static_assert(sizeof(CellEntry) == 18, "row list entries are 18 bytes");

// The entry of (column, row), or false when the cell has none.
bool FindCellEntry(const AreaRecord* a, int column, int row, CellEntry* out);

// Sets (clear false) or clears one attribute of one cell. Setting creates the
// table and the row list as needed; when they cannot be allocated the
// override is dropped. Clearing the last attribute of a cell removes its
// entry, a row list left empty is disposed of, and the table goes with the
// last list.
void SetCellAttribute(AreaRecord* a, int column, int row, Attribute what, AttrValue value, bool clear);
// Whether the cell overrides `what`, and its value.
bool GetCellAttribute(const AreaRecord* a, int column, int row, Attribute what, AttrValue* out);

// Calls f(row, entry) for every cell entry, rows ascending and entries in list
// order (for stored settings and checks).
template <class F>
void ForEachCellEntry(const AreaRecord* a, F f);

// Keeps the table at rowCount + 1 slots after the row count changed: new rows
// have no overrides, the lists of rows that went away are disposed of. When
// the table cannot grow it is released whole.
void ResizeCellAttributes(AreaRecord* a);
// Keeps the overrides with their columns when columns come or go: delta > 0
// columns were inserted at `first`, and the cells of columns from `first` on
// move right by delta; delta < 0 columns first + delta..first - 1 were
// removed with their cells, and the cells from `first` on move left.
void ShiftCellColumns(AreaRecord* a, int first, int delta);
// Disposes of every row list and the table.
void FreeCellAttributes(AreaRecord* a);

// At creation (empty: the record is zeroed) and destruction.
void InitCellAttributes(AreaRecord* a);
void ReleaseCellAttributes(AreaRecord* a);

// Rows of the table and the list of one row (0 when none).
int CellTableRows(const AreaRecord* a);
Handle CellRowList(const AreaRecord* a, int row);
// Entry k of a row list; the caller keeps k below the list's count.
int CellListCount(Handle list);
CellEntry CellListEntry(Handle list, int k);

template <class F>
void ForEachCellEntry(const AreaRecord* a, F f) {
  int rows = CellTableRows(a);
  for (int r = 0; r < rows; ++r) {
    Handle list = CellRowList(a, r);
    if (!list) continue;
    int n = CellListCount(list);
    for (int k = 0; k < n; ++k) f(r, CellListEntry(list, k));
  }
}

}  // namespace gridora
