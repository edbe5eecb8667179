// The Edit menu while a cell entry is open: copy, cut, paste, clear, select
// all and the menu's state. Without an open entry nothing is taken.
#pragma once
#include <cstdint>
#include "gridora/model/area_record.h"

namespace gridora {

bool EntryCopy(AreaRecord* a);
void EntryEditCommand(AreaRecord* a, uint16_t what);
bool EntryTakesSelectAll(AreaRecord* a);
bool EntryTakesMenuUpdate(AreaRecord* a, uint32_t menu);
// The Edit menu's state when no entry takes it.
void UpdateEditMenu(AreaRecord* a, uint32_t menu);

}  // namespace gridora
