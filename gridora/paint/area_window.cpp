/*
 * Sizes and invalidates the area's window, skipping both unless the window is set and still valid.
 * It also tracks a press on a rectangle in the current port. TrackAsButton polls the local pointer
 * while the button is down and inverts the rectangle to show whether the pointer is inside; on
 * every return, the rectangle is left uninverted.
 */
#include "gridora/paint/area_window.h"

#include "gridora/paint/paint.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"

namespace gridora {

void SizeWindow(AreaRecord* a, int16_t width, int16_t height) {
  if (a->window && IsWindow(a->window)) ::SizeWindow(a->window, width, height, true);
}
void InvalidateRect(AreaRecord* a, const Rect* r) {
  if (a->window && IsWindow(a->window)) InvalWindowRect(a->window, r);
}

Point MouseInPort() {
  Point p;
  GetGlobalMouse(&p);
  GlobalToLocal(&p);
  return p;
}

Tracked TrackAsButton(const Rect& r, const Rect* escape) {
  PaintScope scope;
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
  // The answer comes from a fresh pointer reading after release, not from the last state shown.
  return PtInRect(MouseInPort(), &r) ? Tracked::kInside : Tracked::kOutside;
}

}  // namespace gridora
