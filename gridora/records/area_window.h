// The area's window: invalidating part of it and sizing it.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// Both do nothing while the area has no live window.
void InvalidateRect(AreaRecord* a, const Rect* r);
void SizeWindow(AreaRecord* a, int16_t width, int16_t height);

}  // namespace gridora
