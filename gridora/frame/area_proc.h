// The grid-area and drop-area procedures (FourDPack selectors 1 and 2), the
// area registry, the wake-up key and the measuring cursor.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "gridora/records/cursors.h"
#include "platform/events/events.h"

namespace gridora {

// Answers the host reads back from `message` or `modifiers`.
enum : uint32_t {
  kAnswerFirstDisplay = 101,
  kAnswerPlaceholder = 102,
  kAnswerKeepFocus = 103,
  kAnswerKeyNotHandled = 112,
  kAnswerWakeUp = 301,
  kAnswerAdvanced = 603,
  kAnswerDone = 0x600,
};

// Selectors 1 and 2: params is an array of four pointers: the event record,
// the area rectangle, the area name (counted) and the 32-bit cell holding the
// area handle. The port, clip and pen are saved around the procedure.
void RunAreaProcedure(int32_t selector, void* params);

// The measuring cursor: a small arrow and the last three digits of the area
// height down to the current row.
int32_t MeasuredHeight(const AreaRecord* a);
CursorBits MeasuringCursor(int32_t number);

// Port rectangle of a freshly opened port (the screen).
Rect ScreenPortBounds();

}  // namespace gridora
