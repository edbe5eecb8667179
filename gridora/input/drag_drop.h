// The area's drag-and-drop options. New records are zeroed: no drag options.
#pragma once
#include "gridora/model/area_record.h"

namespace gridora {

void InitDragOptions(AreaRecord* a);

}  // namespace gridora
