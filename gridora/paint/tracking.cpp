/*
 * Tracks the pointer in the current port's coordinates while the button is held. TrackAsButton
 * inverts a rectangle while the pointer is inside it, and on every return leaves it uninverted.
 */
#include "gridora/paint/tracking.h"

#include "gridora/paint/paint.h"
#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/windows/windows.h"

namespace gridora {

Point MouseInPort() {
  Point p;
  GetGlobalMouse(&p);
  GlobalToLocal(&p);
  return p;
}

Tracked TrackAsButton(const Rect& r, const Rect* escape) {
  PaintScope scope;
  // The press is taken to begin inside r, so r is inverted before the first pointer reading.
  bool inverted = true;
  InvertRect(&r);
  while (StillDown()) {
    Point p = MouseInPort();
    if (escape && !PtInRect(p, escape)) {
      if (inverted) InvertRect(&r);
      return Tracked::kLeft;
    }
    bool in = PtInRect(p, &r);
    if (in != inverted) {
      InvertRect(&r);
      inverted = in;
    }
  }
  if (inverted) InvertRect(&r);
  // The answer comes from a fresh pointer reading after the button is released, not from the last
  // loop pass.
  return PtInRect(MouseInPort(), &r) ? Tracked::kInside : Tracked::kOutside;
}

}  // namespace gridora
