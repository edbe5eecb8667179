// Following the pointer while the button is down, in the current port.
#pragma once

#include "platform/core/mactypes.h"

namespace gridora {

// The pointer in the current port's coordinates (for tracking loops).
Point MouseInPort();

enum class Tracked { kInside, kOutside, kLeft };
// Follows the pointer while the button is down, `r` inverted while the
// pointer is inside it (a button's press). With `escape`, leaving that
// rectangle ends the tracking at once (kLeft).
Tracked TrackAsButton(const Rect& r, const Rect* escape);

}  // namespace gridora
