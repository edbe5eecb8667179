// The plug-in's entry point and per-process state.
#pragma once
#include <cstdint>

#include "host/plugin_abi.h"
#include "platform/core/mactypes.h"

struct EventRecord;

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

// The globals of the call that is running (locked), and their handle.
PluginGlobals* Globals();
Handle GlobalsHandle();

// The body of FourDPack.
void GridoraEntry(int32_t selector, void* params, Handle* data, void* result);

// Where a selector goes.
enum class Route {
  kNone,              // nothing to do (7; the second-level switch for 0 and below -6)
  kDropReceive,       // -6
  kDropTracking,      // -5
  kGridReceive,       // -4
  kGridTracking,      // -3
  kTerminate,         // -2
  kInitialise,        // -1
  kGridAreaProc,      // 1
  kDropAreaProc,      // 2
  kSetDropAreaValues, // 3
  kIsDragAvailable,   // 4
  kSetDropAreaCodes,  // 5
  kRefreshDialog,     // 6
  kAreaCommand,       // 8..63
  kListCommand,       // 64..76
  kDragCommand,       // 77..85
  kFieldCommand,      // 86..91
  kIgnoredCommand,    // 92 and above, after validation
};
Route RouteForSelector(int32_t selector);

// Results of the area-argument check.
enum AreaCheckResult : int16_t {
  kAreaValid = 0,
  kAreaNotABlock = 2,
  kAreaNotAGrid = 3,
  kAreaSibling = 4,
};
AreaCheckResult CheckArea(uint32_t ref);

// Real id of the resource with the plug-in's local id, from the bundle map;
// 0 when there is no map or no such entry.
int16_t LookupBundleId(OSType type, int16_t localId);

// Shows the alert of a rejected command: its name (up to "(") and the text of
// the error code.
void ReportCommandError(int32_t selector, int16_t code);
// Shows the plug-in's alert with one message text.
void ShowPluginAlert(const unsigned char* message);

}  // namespace gridora
