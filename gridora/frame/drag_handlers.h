// The plug-in's drag handlers: the routines the drag library calls, which
// come back through the entry point (selectors -6..-3), installing them on a
// window, and command 4.
#pragma once
#include <cstdint>

#include "host/command_args.h"

namespace gridora {

// The plug-in's handler routines, as the library calls them.
extern "C" int16_t GridTrackingHandler(int16_t message, void* window, uint32_t refCon, void* drag);
extern "C" int16_t GridReceiveHandler(void* window, uint32_t refCon, void* drag);
extern "C" int16_t DropTrackingHandler(int16_t message, void* window, uint32_t refCon, void* drag);
extern "C" int16_t DropReceiveHandler(void* window, uint32_t refCon, void* drag);

// Install or remove the grid-area (or drop-area) handler pair of a window;
// nothing happens when the library is not available.
void InstallWindowDragHandlers(void* window);
void RemoveWindowDragHandlers(void* window);
void InstallDropAreaDragHandlers(void* window);
void RemoveDropAreaDragHandlers(void* window);

// Command 4: whether the drag library is loaded, into the first parameter.
void IsDragAvailableCmd(const CommandCall& c);
// -6..-3: the drag handlers with their FourDPack parameters; the 16-bit result
// goes to *result.
void RunDragHandler(int32_t selector, void* params, void* result);

}  // namespace gridora
