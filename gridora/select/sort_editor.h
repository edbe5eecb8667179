// The sort editor dialog. Until it exists it does not open.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

// True when the user sorted.
bool RunSortEditorDialog(AreaRecord* a);

}  // namespace gridora
