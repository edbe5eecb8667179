// What an area reports to the host: its user events, through the wake-up key
// and the process variable "GridoEvt".
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// Posts the area's wake-up key: a key-down of `commandKey` with the command
// key, stamped with the current tick count.
void PostCommandKey(AreaRecord* a);
// Reports a user action: pendingEvent becomes `event` and the host is woken.
void ReportUserEvent(AreaRecord* a, int16_t event);
// The same for rows or cells dragged or moved by a press whose single click
// already woke the host (reported at once, with no entry by the pointer):
// then only the code changes.
void ReportAfterClick(AreaRecord* a, int16_t event);
// Assigns pendingEvent to the process variable "GridoEvt".
void ReportAreaEvent(AreaRecord* a);

}  // namespace gridora
