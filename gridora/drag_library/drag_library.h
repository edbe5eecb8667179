// Binding of the drag library, loaded by path at initialisation and bound by
// name on first use of each entry point.
#pragma once
#include <string>

#include "w4d_drag/w4d_drag.h"

namespace gridora {

// Where the library is looked for, from the host's flags and folder name (a
// counted string): bit 26 clear, "WIN4DX/W4D_DRAG.DLL" below the current
// folder; set, the system folder, "ACI", the host folder. Empty when no safe
// path can be made (a folder name with a separator or "." or "..").
std::string DragLibraryPath(uint32_t hostFlags, const unsigned char* hostFolder);
// The system folder the second form starts from.
void SetDragSystemFolder(const std::string& folder);

bool LoadDragLibrary();
void UnloadDragLibrary();
bool DragLibraryLoaded();
std::string LoadedDragLibraryPath();

// Wrappers: each returns 0 without calling anything when the library is not
// loaded or the entry point is missing.
int16_t DragInstallTrackingHandler(W4DTrackingHandler h, void* window, uint32_t refCon);
int16_t DragInstallReceiveHandler(W4DReceiveHandler h, void* window, uint32_t refCon);
int16_t DragRemoveTrackingHandler(W4DTrackingHandler h, void* window);
int16_t DragRemoveReceiveHandler(W4DReceiveHandler h, void* window);
int16_t DragTrackDrag(void* drag, const EventRecord* event, Handle outline);
bool DragWaitMouseMoved(Point globalWhere);

}  // namespace gridora
