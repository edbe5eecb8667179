// The look of a cell as painting uses it: each attribute taken from the
// cell's own override, else from its row's, else from its column.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

struct CellLook {
  RGBColor fore, back;
  int16_t font, size, style;
};

// The look of an existing cell. Row overrides are asked only while the area
// has some of their kind, cell overrides only while the cell table exists.
CellLook LookOfCell(const AreaRecord* a, int column, int row);

// The back colour of a row's slot right of the last column: the row's back
// colour override, else `fallback`.
RGBColor RowBackColorOr(const AreaRecord* a, int row, const RGBColor& fallback);

}  // namespace gridora
