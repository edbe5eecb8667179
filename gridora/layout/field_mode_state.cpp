/*
 * Field-mode hooks: init does nothing, release frees fieldModeInfo, loading always succeeds.
 */
#include "gridora/layout/field_mode_state.h"

#include "platform/memory/handles.h"

namespace gridora {

void InitFieldMode(AreaRecord*) {}
void ReleaseFieldMode(AreaRecord* a) { ReleaseHandle(&a->fieldModeInfo); }
bool LoadVisibleRecords(AreaRecord*) { return true; }

}  // namespace gridora
