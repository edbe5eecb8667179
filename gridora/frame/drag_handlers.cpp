/*
 * The routines the drag library calls back, plus their installation on windows. Each of the four
 * C-linkage handlers packs its arguments into a parameter array in the FourDPack layout. It then
 * re-enters the plug-in through GridoraEntry with a selector from -6 to -3, using the refCon as
 * the globals handle. GridoraEntry routes those selectors back to RunDragHandler here, which
 * unpacks the array and calls the grid or drop-area tracking or receive code. The install and
 * remove functions add or drop one tracking and one receive handler per window, and only while the
 * drag library is loaded.
 */
#include "gridora/frame/drag_handlers.h"

#include "gridora/drag_library/drag_library.h"
#include "gridora/frame/frame.h"
#include "gridora/input/drop_targets.h"
#include "gridora/records/plugin_globals.h"
#include "w4d_drag/w4d_drag.h"

namespace gridora {
namespace {

// Runs a drag handler through the entry point, with the plug-in globals the
// handler was installed with.
int16_t Dispatch(int32_t selector, void** params, uint32_t refCon) {
  // Stays 0 if GridoraEntry returns early, for example when the globals handle is not valid.
  int16_t result = 0;
  // The refCon is the globals handle passed at installation, so the handler runs with the globals
  // of the process that installed it.
  Handle globals = refCon;
  GridoraEntry(selector, params, &globals, &result);
  return result;
}

}  // namespace

extern "C" int16_t GridTrackingHandler(int16_t message, void* window, uint32_t refCon, void* drag) {
  // This layout is what RunDragHandler reads for tracking: slot 0 points at the message, slot 1 is
  // the window, and slot 3 points at the drag value.
  void* params[4] = {&message, window, &refCon, &drag};
  return Dispatch(-3, params, refCon);
}
extern "C" int16_t GridReceiveHandler(void* window, uint32_t refCon, void* drag) {
  // The receive layout has no message: the window is in slot 0 and the pointer to the drag value
  // is in slot 2.
  void* params[3] = {window, &refCon, &drag};
  return Dispatch(-4, params, refCon);
}
extern "C" int16_t DropTrackingHandler(int16_t message, void* window, uint32_t refCon, void* drag) {
  void* params[4] = {&message, window, &refCon, &drag};
  return Dispatch(-5, params, refCon);
}
extern "C" int16_t DropReceiveHandler(void* window, uint32_t refCon, void* drag) {
  void* params[3] = {window, &refCon, &drag};
  return Dispatch(-6, params, refCon);
}

void InstallWindowDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  // With no running globals or no loaded library, nothing is installed. The remove functions skip
  // in the same cases.
  if (!g || !g->dragAvailable) return;
  DragInstallTrackingHandler(GridTrackingHandler, window, GlobalsHandle());
  DragInstallReceiveHandler(GridReceiveHandler, window, GlobalsHandle());
}
void RemoveWindowDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragRemoveTrackingHandler(GridTrackingHandler, window);
  DragRemoveReceiveHandler(GridReceiveHandler, window);
}
void InstallDropAreaDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragInstallTrackingHandler(DropTrackingHandler, window, GlobalsHandle());
  DragInstallReceiveHandler(DropReceiveHandler, window, GlobalsHandle());
}
void RemoveDropAreaDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragRemoveTrackingHandler(DropTrackingHandler, window);
  DragRemoveReceiveHandler(DropReceiveHandler, window);
}

void IsDragAvailableCmd(const CommandCall& c) {
  if (PluginGlobals* g = Globals()) c.SetInt(0, g->dragAvailable);
}

void RunDragHandler(int32_t selector, void* params, void* result) {
  // Tracking (-5, -3): (pointer to message, window, reference, pointer to
  // drag); receive (-6, -4): (window, reference, pointer to drag).
  const bool receive = selector == -6 || selector == -4;
  // Until a handler answers, a receive reports that the drop was not accepted, while tracking
  // answers 0.
  int16_t answer = receive ? kDragNotAccepted : int16_t(0);
  auto* p = static_cast<void**>(params);
  // The drag argument arrives as a pointer to the drag value, so it is dereferenced once. A null
  // parameter array leaves both pointers null.
  void** dragCell = p ? static_cast<void**>(p[receive ? 2 : 3]) : nullptr;
  const void* drag = dragCell ? *dragCell : nullptr;
  // Nothing is called unless both a drag and a window are present. Otherwise the default answer
  // goes back.
  if (drag && p[receive ? 0 : 1]) {
    void* window = p[receive ? 0 : 1];
    if (receive) {
      answer = selector == -4 ? ReceiveDropOnGrids(window, drag) : ReceiveDropOnDropAreas(window, drag);
    } else if (p[0]) {
      // The tracking message is read through its pointer, and only when that pointer is not null.
      int16_t message = *static_cast<int16_t*>(p[0]);
      if (selector == -3) TrackDragOverGrids(message, window, drag);
      else TrackDragOverDropAreas(message, window, drag);
    }
  }
  // A null result pointer gets nothing written.
  if (result) PutField<int16_t>(result, 0, answer);
}

}  // namespace gridora
