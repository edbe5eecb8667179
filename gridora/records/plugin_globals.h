// The plug-in's per-process state and the ids of its bundled resources.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace gridora {

constexpr int kRegistrySlots = 100;

// One relocatable block per host process, held by the host between calls.
struct PluginGlobals {
  Rect screenBounds;
  int16_t cursorId;
  int16_t stringsId4;
  int16_t stringsId5;
  int16_t hasColor;
  int16_t dragAvailable;
  int16_t realsAre8Bytes;
  int16_t sortEditorOpen;
  int16_t declarationsRun;
  uint32_t dialogContext;
  Handle areas[kRegistrySlots];  // AreaRegistry; 0 = free slot
};

// The globals of the call that is running (locked); nullptr outside a call.
// The module entry sets them around each call.
PluginGlobals* Globals();

// Real id of the resource with the plug-in's local id, from the bundle map;
// 0 when there is no map or no such entry.
int16_t LookupBundleId(OSType type, int16_t localId);
// Shows the plug-in's alert with one message text.
void ShowPluginAlert(const unsigned char* message);

}  // namespace gridora
