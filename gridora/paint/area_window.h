// The area's window: invalidating part of it and sizing it.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// Both do nothing while the area has no live window.
void InvalidateRect(AreaRecord* a, const Rect* r);
void SizeWindow(AreaRecord* a, int16_t width, int16_t height);
// The pointer in the current port's coordinates (for tracking loops).
Point MouseInPort();

enum class Tracked { kInside, kOutside, kLeft };
// Follows the pointer while the button is down, `r` inverted while the
// pointer is inside it (a button's press). With `escape`, leaving that
// rectangle ends the tracking at once (kLeft).
Tracked TrackAsButton(const Rect& r, const Rect* escape);

}  // namespace gridora
