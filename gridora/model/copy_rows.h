// Copying the selected rows to the clipboard. Until it exists nothing is
// copied.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

void CopySelectedRows(AreaRecord* a);

}  // namespace gridora
