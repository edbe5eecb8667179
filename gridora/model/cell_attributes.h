// Per-cell attributes and the cell selection's bits.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

// At creation (empty: the record is zeroed) and destruction.
void InitCellAttributes(AreaRecord* a);
void ReleaseCellAttributes(AreaRecord* a);

}  // namespace gridora
