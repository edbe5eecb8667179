/*
 * Tests whether a local point lies in the port's bottom-right 15-pixel square and tracks a resize
 * from there. The press point is converted to global coordinates in the window's port, the size is
 * bounded by the area's minimum and maximum, and a nonzero result is stored and reported.
 */
#include "gridora/input/grow_box.h"

#include "gridora/records/reports.h"
#include "platform/graphics/quickdraw.h"
#include "platform/windows/windows.h"

namespace gridora {

namespace {
constexpr int kGrowBoxSide = 15;
}

bool InGrowBox(AreaRecord* a, Point where) {
  if (!a->window) return false;
  Rect port;
  GetPortBounds(a->window, &port);
  Rect box = {int16_t(port.bottom - kGrowBoxSide), int16_t(port.right - kGrowBoxSide), port.bottom, port.right};
  return PtInRect(where, &box);
}

void TrackGrowBox(AreaRecord* a, const EventRecord& ev) {
  if (a->entryOpen || !a->window) return;  // the entry would not close
  Point start = ev.where;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(a->window);
  LocalToGlobal(&start);
  SetPort(saved);
  Rect limits = {a->minHeight, a->minWidth, a->maxHeight, a->maxWidth};
  int32_t size = GrowWindow(a->window, start, &limits);
  a = CurrentArea();
  if (size == 0) return;
  // GrowWindow packs the new height into the high 16 bits and the width into the low 16.
  a->requestedWindowWidth = int16_t(size & 0xFFFF);
  a->requestedWindowHeight = int16_t(uint32_t(size) >> 16);
  ReportUserEvent(a, kPendingWindowResize);
}

}  // namespace gridora
