/*
 * Sets the cursor over the area: a plug-in cursor resource, falling back to the arrow, or a
 * measuring cursor built by copying the given data, mask and hot spot.
 */
#include "gridora/records/cursors.h"

#include <cstring>

#include "platform/windows/windows.h"

namespace gridora {

void SetPluginCursor(int16_t cursorId) {
  if (!SetCursorFromResource(cursorId)) InitCursor();
}
void SetArrowCursor() { InitCursor(); }
void SetMeasuringCursor(const CursorBits& bits) {
  Cursor c;
  std::memcpy(c.data, bits.data, sizeof c.data);
  std::memcpy(c.mask, bits.mask, sizeof c.mask);
  c.hotSpot = bits.hotSpot;
  SetCursor(&c);
}

}  // namespace gridora
