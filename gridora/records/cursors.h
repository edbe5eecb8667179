// The cursor over the area: the plug-in's own cursors, the arrow and the
// measuring cursor.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace gridora {

// The measuring cursor's pictures: a small arrow and three digits.
struct CursorBits {
  uint16_t data[16];
  uint16_t mask[16];
  Point hotSpot;
};

// The system's text (I-beam) cursor.
constexpr int16_t kTextCursor = 1;

// The cursor resource `cursorId`; the arrow when there is none.
void SetPluginCursor(int16_t cursorId);
void SetArrowCursor();
void SetMeasuringCursor(const CursorBits& bits);

}  // namespace gridora
