// The advanced-properties dialog of the form editor and the property block
// it stores with the form. Until the dialog exists it does not open and a
// stored block changes nothing.
#pragma once
#include <cstdint>
#include "gridora/model/area_record.h"

namespace gridora {

// A new area from a stored property block.
void ApplyStoredProperties(AreaRecord* a, uint32_t block);
// True when the user accepted the dialog.
bool RunPropertiesDialog(uint32_t block);

}  // namespace gridora
