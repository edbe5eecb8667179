#include "gridora/frame/commands.h"

#include "gridora/frame/drag_binding.h"
#include "gridora/layout/field_mode.h"
#include "gridora/model/command_params.h"
#include "host/plugin_abi.h"

namespace gridora {

// The command families are filled in by the column, area, drag and field-mode
// code; until a command exists its selector is accepted and does nothing.
void RunAreaCommand(int32_t selector, void* params, void* result) {
  CommandParams p{params, result};
  if (!RunColumnCommand(selector, p)) RunAreaOptionCommand(selector, p);
}
void RunListCommand(int32_t selector, void* params, void* result) {
  if (selector >= 64 && RunColumnCommand(selector, CommandParams{params, result})) return;
  switch (selector) {
    default:
      break;  // 0, below -6, and commands not written yet
  }
}
void RunDragOptionCommand(int32_t, void*, void*) {}
void RunFieldModeCommand(int32_t selector, void* params, void* result) {
  CommandParams p{params, result};
  switch (selector) {
    case 86: SetMainTableCommand(p); break;
    case 87: SetFieldColumnsCommand(p, false); break;
    case 88: SetFieldColumnsCommand(p, true); break;
    case 89: DeleteFieldColumnsCommand(p); break;
    case 90: ReloadRecordsCommand(p); break;
    case 91: SetRecordWindowCommand(p); break;
    default: break;
  }
}
void SetDropAreaValues(void*) {}
void RefreshPropertiesDialog() {}

void RunDragHandler(int32_t selector, void* params, void* result) {
  // Tracking (-5, -3): (pointer to message, window, reference, pointer to
  // drag); receive (-6, -4): (window, reference, pointer to drag).
  int16_t answer = (selector == -6 || selector == -4) ? kDragNotAccepted : int16_t(0);
  (void)params;
  if (result) PutField<int16_t>(result, 0, answer);
}

}  // namespace gridora
