// The plug-in's entry point and per-process state.
#pragma once
#include <cstdint>

#include "gridora/records/plugin_globals.h"
#include "host/plugin_abi.h"
#include "platform/core/mactypes.h"

struct EventRecord;

namespace gridora {

// The handle of the running call's globals (Globals() gives the record).
Handle GlobalsHandle();

// The body of FourDPack.
void GridoraEntry(int32_t selector, void* params, Handle* data, void* result);

// Where a selector goes.
enum class Route {
  kNone,            // nothing to do (0, 7, below -6)
  kDropReceive,     // -6
  kDropTracking,    // -5
  kGridReceive,     // -4
  kGridTracking,    // -3
  kTerminate,       // -2
  kInitialise,      // -1
  kGridAreaProc,    // 1
  kDropAreaProc,    // 2
  kCommand,         // 3..6 and 8..91: the command table
  kIgnoredCommand,  // 92 and above, after validation
};
Route RouteForSelector(int32_t selector);

// Shows the alert of a rejected command: its name (up to "(") and the text of
// the error code.
void ReportCommandError(int32_t selector, int16_t code);

}  // namespace gridora
