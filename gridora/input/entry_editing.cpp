#include "gridora/input/entry_editing.h"

namespace gridora {

bool EntryCopy(AreaRecord*) { return false; }
void EntryEditCommand(AreaRecord*, uint16_t) {}
bool EntryTakesSelectAll(AreaRecord*) { return false; }
bool EntryTakesMenuUpdate(AreaRecord*, uint32_t) { return false; }
void UpdateEditMenu(AreaRecord*, uint32_t) {}

}  // namespace gridora
