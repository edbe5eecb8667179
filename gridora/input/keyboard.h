// Keys typed in the area. Until key handling exists no key is taken.
#pragma once
#include "gridora/model/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// True when the key was handled; otherwise it goes to the list.
bool KeyboardTakesKey(AreaRecord* a, const EventRecord& ev);

}  // namespace gridora
