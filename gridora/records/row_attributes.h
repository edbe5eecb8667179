// Per-row overrides of the style, font and colours the columns define, the
// row commands that set them, and the row selection's bits and the drop
// feedback region (released with them).
//
// Few rows carry overrides, so the table exists only while some row has one:
// `rowAttrIndex` holds rowCount + 1 16-bit slots (slot r + 1: row r's 1-based
// record number, 0 none) and `rowAttrRecords` the 16-byte RowAttrRecords in
// creation order. A row keeps its record once made (clearing clears flag
// bits); the table is freed when no record has any flag left.
// `rowStylesInUse` and `rowColorsInUse` count the records with a style or
// font, and with a colour, set: non-zero while such overrides exist, so
// painting asks the table only then. Rows are 0-based.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "gridora/records/cell_attributes.h"
#include "host/command_args.h"

namespace gridora {

struct RowAttrRecord {
  uint8_t attrFlags;  // bit n: Attribute n is set (style, font, fore, back)
  uint8_t attrStyle;
  int16_t attrFont;
  RGBColor attrForeColor, attrBackColor;
};
static_assert(sizeof(RowAttrRecord) == 16, "row attribute records are 16 bytes");

// Sets (clear false) or clears one attribute (style, font, fore or back
// colour) of a row. Setting makes the row's record when it has none; when
// memory runs out the override is dropped.
void SetRowAttribute(AreaRecord* a, int row, Attribute what, AttrValue value, bool clear);
// Whether the row overrides `what`, and its value.
bool GetRowAttribute(const AreaRecord* a, int row, Attribute what, AttrValue* out);
// The row's record, or false when it has none.
bool FindRowRecord(const AreaRecord* a, int row, RowAttrRecord* out);

// Rows the index covers (0 without a table).
int RowIndexRows(const AreaRecord* a);
// Calls f(row, record) for every row with a record, rows ascending.
template <class F>
void ForEachRowRecord(const AreaRecord* a, F f) {
  int rows = RowIndexRows(a);
  for (int r = 0; r < rows; ++r) {
    RowAttrRecord rec;
    if (FindRowRecord(a, r, &rec)) f(r, rec);
  }
}

// Keeps the index at rowCount + 1 slots after the row count changed; new
// rows have no overrides. When it cannot be resized the table is freed.
void ResizeRowAttributes(AreaRecord* a);
// Disposes of the index and the records; counts and in-use flags 0.
void FreeRowAttributes(AreaRecord* a);

// At creation (empty: the record is zeroed) and destruction.
void InitRowAttributes(AreaRecord* a);
void ReleaseRowAttributes(AreaRecord* a);

}  // namespace gridora
