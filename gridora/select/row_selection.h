// Selecting rows. Until row selection exists, select-all selects nothing.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

void SelectAll(AreaRecord* a);

}  // namespace gridora
