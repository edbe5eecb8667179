/*
 * Draws, shows or disposes of an area's vertical and horizontal scroll-bar controls. Each step
 * skips a bar whose handle is zero or no longer valid.
 */
#include "gridora/paint/scroll_bar_controls.h"

#include "platform/controls/controls.h"
#include "platform/windows/windows.h"

namespace gridora {

void InvalidateControlWindow(Handle control) {
  WindowPtr w = GetControlOwner(control);
  if (w) InvalidateNativeWindow(GetNativeWindow(w));
}
void DrawScrollBars(AreaRecord* a) {
  for (Handle c : {a->vScrollBar, a->hScrollBar})
    if (c && IsValidControlHandle(c)) {
      Draw1Control(c);
      // Drawing alone does not mark the owning window, so the whole window is invalidated after
      // each drawn bar.
      InvalidateControlWindow(c);
    }
}
void ShowScrollBars(AreaRecord* a) {
  for (Handle c : {a->vScrollBar, a->hScrollBar})
    if (c && IsValidControlHandle(c)) ShowControl(c);
}
void DisposeScrollBars(AreaRecord* a) {
  for (Handle* c : {&a->vScrollBar, &a->hScrollBar}) {
    if (*c && IsValidControlHandle(*c)) DisposeControl(*c);
    *c = 0;
  }
}

}  // namespace gridora
