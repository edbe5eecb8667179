// The drag library's entry points, as the plug-in binds them by name.
//
// The library keeps, per window, one tracking handler and one receive handler
// per handler routine. W4D_TrackDrag follows the mouse of the platform's event
// source across the host's windows and hands the drag data (166 bytes, passed
// on unchanged) to the handlers of the window under the pointer: tracking
// messages 2 (enter), 3 (inside) and 4 (leave). Where the button comes up,
// the window's tracking handlers get a last message 3 at that point, its
// receive handlers are asked until one answers 0 (taken; else -1857,
// refused), and the drag then leaves the window (message 4). Meanwhile the
// outline follows the pointer over the windows, painted exclusive-or with
// the 50 % grey pattern (it is not shown while the handlers draw).
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

struct EventRecord;

extern "C" {
using W4DTrackingHandler = int16_t (*)(int16_t message, void* window, uint32_t refCon, void* drag);
using W4DReceiveHandler = int16_t (*)(void* window, uint32_t refCon, void* drag);

using W4DInstallTrackingProc = int16_t (*)(W4DTrackingHandler, void* window, uint32_t refCon);
using W4DInstallReceiveProc = int16_t (*)(W4DReceiveHandler, void* window, uint32_t refCon);
using W4DRemoveTrackingProc = int16_t (*)(W4DTrackingHandler, void* window);
using W4DRemoveReceiveProc = int16_t (*)(W4DReceiveHandler, void* window);
// drag: the 166-byte drag data; event: the mouse-down with its point in
// global coordinates; outline: region handle of the dragged outline (global).
using W4DTrackDragProc = int16_t (*)(void* drag, const EventRecord* event, Handle outline);
using W4DWaitMouseMovedProc = uint8_t (*)(Point globalWhere);
}

constexpr int kDragDataSize = 166;
constexpr int16_t kDragNotAccepted = -1857;
constexpr int16_t kDragNoHandler = -1859;
enum : int16_t { kDragEnterWindow = 2, kDragInWindow = 3, kDragLeaveWindow = 4 };
