// The module's exported entry points; everything else stays hidden.
#include "gridora/frame/frame.h"
#include "gridora/input/date_time_popups.h"
#include "gridora/input/scroll_bars.h"
#include "gridora/select/sort_editor_list.h"

#define GRIDORA_EXPORT extern "C" __attribute__((visibility("default")))

GRIDORA_EXPORT void FourDPack(int32_t selector, void* params, Handle* data, void* result) {
  gridora::GridoraEntry(selector, params, data, result);
}

// Called by the platform layer by address: the scroll-bar action procedures
// and the date and time menu definitions. Their work is done by the scroll-bar
// and pop-up menu code.
GRIDORA_EXPORT void HandleScrollBar(Handle control, int16_t part) { gridora::ScrollBarAction(control, part); }
GRIDORA_EXPORT void HandleArrayScrollBar(Handle control, int16_t part) {
  gridora::EditorListScrollAction(control, part);
}
GRIDORA_EXPORT void DateMenuDef(int16_t message, Handle menu, Rect* menuRect, Point hitPt, int16_t* whichItem) {
  gridora::DateMenuProc(message, menu, menuRect, hitPt, whichItem);
}
GRIDORA_EXPORT void TimeMenuDef(int16_t message, Handle menu, Rect* menuRect, Point hitPt, int16_t* whichItem) {
  gridora::TimeMenuProc(message, menu, menuRect, hitPt, whichItem);
}
