// The field-mode state of an area: records shown from the host's selection
// instead of arrays. Until field mode exists an area holds no such state.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

void InitFieldMode(AreaRecord* a);
void ReleaseFieldMode(AreaRecord* a);
// Loads the records the list shows; false stops the update.
bool LoadVisibleRecords(AreaRecord* a);

}  // namespace gridora
