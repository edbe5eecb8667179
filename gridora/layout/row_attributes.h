// Per-row attributes, the row selection's bits and the drop feedback region.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

// At creation (empty: the record is zeroed) and destruction.
void InitRowAttributes(AreaRecord* a);
void ReleaseRowAttributes(AreaRecord* a);

}  // namespace gridora
