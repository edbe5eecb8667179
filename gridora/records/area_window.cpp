/*
 * Pass the area's window to the platform's sizing and invalidation calls, guarding each call with
 * a null and IsWindow check.
 */
#include "gridora/records/area_window.h"

#include "platform/windows/windows.h"

namespace gridora {

void SizeWindow(AreaRecord* a, int16_t width, int16_t height) {
  if (a->window && IsWindow(a->window)) ::SizeWindow(a->window, width, height, true);
}
void InvalidateRect(AreaRecord* a, const Rect* r) {
  if (a->window && IsWindow(a->window)) InvalWindowRect(a->window, r);
}

}  // namespace gridora
