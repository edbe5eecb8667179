/*
 * The body of FourDPack, which is the plug-in's single entry point. The call first asks the host
 * whether a command's parameters arrive as the command reads them. Selector -1 allocates a cleared
 * globals block into the host's data cell. The call locks that block, saves the caller's globals
 * and current area, and installs its own. Selectors above 7 carry an area reference first: it is
 * validated, and the area and its column block are locked and made current. The call then routes
 * by selector. Afterwards every lock state and the outer globals and area are put back, so calls
 * may nest. Selector -2 disposes of the globals.
 */
#include "gridora/frame/frame.h"

#include <algorithm>
#include <cstring>

#include "gridora/drag_library/drag_library.h"
#include "gridora/frame/area_proc.h"
#include "gridora/frame/command_table.h"
#include "gridora/frame/drag_handlers.h"
#include "gridora/records/area_record.h"
#include "gridora/records/area_registry.h"
#include "gridora/records/plugin_globals.h"
#include "host/host_bridge.h"
#include "platform/alerts/alerts.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace gridora {
namespace {

// The running call's globals: the handle and its dereferenced record. The pointer is only good
// while GridoraEntry keeps the handle locked.
struct GlobalsState {
  Handle handle;
  PluginGlobals* record;
};
GlobalsState gGlobals = {0, nullptr};

// The first declared parameter, read as the 32-bit area reference.
uint32_t FirstParameter(void* params) {
  if (!params) return 0;
  auto* p = static_cast<void**>(params)[0];
  // params[0] points at the 32-bit reference. A missing array or null slot gives 0, which
  // CheckArea then rejects with an alert.
  return p ? GetField<uint32_t>(p, 0) : 0;
}

void Initialise(void* params, PluginGlobals* g) {
  if (params) {
    // Hosts at interface level 20 or above get the answer 0x600. A level-19 host finds the answer
    // field left as it was.
    if (GetField<int32_t>(params, kInitInterfaceLevel) >= 20) PutField<int32_t>(params, kInitAnswer, 0x600);
    // The host passes its callback as a 32-bit token, which is turned back into an address here.
    void* proc = TokenAddress(GetField<uint32_t>(params, kInitHostCallback));
    hostbridge::SetHostCallback(reinterpret_cast<HostCallbackProc>(proc));
  }
  g->screenBounds = ScreenPortBounds();
  g->cursorId = LookupBundleId(FourCC("CURS"), 1);
  g->stringsId4 = LookupBundleId(FourCC("STR#"), 4);
  g->stringsId5 = LookupBundleId(FourCC("STR#"), 5);
  g->hasColor = HasColorQD() ? 1 : 0;
  g->dragAvailable = LoadDragLibrary() ? 1 : 0;
  g->realsAre8Bytes = hostbridge::GetTypeSize(FourCC("real")) == 8 ? 1 : 0;
  g->sortEditorOpen = 0;
  g->declarationsRun = 0;
  g->dialogContext = 0;
  // Clears the area registry, leaving every slot empty.
  std::fill(std::begin(g->areas), std::end(g->areas), Handle(0));
}

}  // namespace

PluginGlobals* Globals() { return gGlobals.record; }
Handle GlobalsHandle() { return gGlobals.handle; }

Route RouteForSelector(int32_t s) {
  switch (s) {
    case -6: return Route::kDropReceive;
    case -5: return Route::kDropTracking;
    case -4: return Route::kGridReceive;
    case -3: return Route::kGridTracking;
    case -2: return Route::kTerminate;
    case -1: return Route::kInitialise;
    case 1: return Route::kGridAreaProc;
    case 2: return Route::kDropAreaProc;
    default: break;
  }
  // These are the two ranges in the command table. Numbers above 91 are still validated as area
  // commands but do nothing.
  if ((s >= 3 && s <= 6) || (s >= 8 && s <= kLastCommand)) return Route::kCommand;
  if (s > kLastCommand) return Route::kIgnoredCommand;
  return Route::kNone;  // 0, 7 and below -6
}


void ReportCommandError(int32_t selector, int16_t code) {
  Str255 message = {0};
  Str255 text = {0};
  // The command's declaration is entry `selector` of the first STR# list. Selectors outside
  // 1..32767 leave the name empty.
  if (selector >= 1 && selector <= 32767) GetIndString(message, LookupBundleId(FourCC("STR#"), 1), int16_t(selector));
  for (int i = 1; i <= message[0]; ++i)
    if (message[i] == '(') {
      // The name is cut before "(", so "GRD_SetColumns(area;count)" shows as "GRD_SetColumns". A
      // declaration starting with "(" leaves an empty name.
      message[0] = uint8_t(i - 1);
      break;
    }
  GetIndString(text, LookupBundleId(FourCC("STR#"), 6), code);
  // Clamps so the Pascal string never passes 255 bytes. For example, a 250-byte name with a
  // 10-byte text copies only 5 bytes.
  int n = std::min<int>(text[0], 255 - message[0]);
  std::memcpy(message + 1 + message[0], text + 1, size_t(n));
  message[0] = uint8_t(message[0] + n);
  ShowPluginAlert(message);
}

void GridoraEntry(int32_t selector, void* params, Handle* data, void* result) {
  // With no data cell there is no place for globals, so the call is dropped.
  if (!data) return;
  // A command whose parameters the host passes otherwise than it reads them
  // reads none of them.
  if (!HostPassesParameters(selector)) return;
  if (selector == -1) {
    // Allocated cleared, so fields Initialise does not set start at zero.
    Handle fresh = NewHandleClear(Size(sizeof(PluginGlobals)));
    if (!fresh) return;  // no block: the host keeps 0 and every call is ignored
    *data = fresh;
  }
  Handle gh = *data;
  // The current lock state is saved so it can be restored exactly, rather than unlocking a block a
  // nested caller still holds locked.
  int8_t globalsState = HGetState(gh);
  // A handle that is no longer valid, or is smaller than the globals record, makes the call a
  // no-op.
  if (MemError() != noErr || GetHandleSize(gh) < Size(sizeof(PluginGlobals))) return;
  HLock(gh);
  // A call may run inside another one (a host callback, another process's
  // turn): the caller's globals and current area come back on return.
  GlobalsState outerGlobals = gGlobals;
  CurrentAreaState outerArea = gCurrentArea;
  // Dereferenced only after the HLock above, so the record pointer stays put for the whole call.
  gGlobals = {gh, reinterpret_cast<PluginGlobals*>(DerefHandle(gh))};
  hostbridge::SetReentrySlot(&gCurrentArea, sizeof gCurrentArea, RefindCurrentArea);

  Handle area = 0, columns = 0;
  int8_t areaState = 0, columnState = 0;
  // Selectors 3..6 skip this check, so their first parameter is never read as an area. For
  // example, command 4 writes its answer through it.
  if (selector > 7) {
    uint32_t ref = FirstParameter(params);
    AreaCheckResult check = CheckArea(ref);
    // A rejected area shows one alert and restores the globals state. It returns before any
    // handler runs, so the result is left unwritten.
    if (check != kAreaValid) {
      ReportCommandError(selector, check);
      HSetState(gh, globalsState);
      gGlobals = outerGlobals;
      gCurrentArea = outerArea;
      return;
    }
    area = ref;
    areaState = HGetState(area);
    HLock(area);
    SetCurrentArea(area);
    columns = CurrentArea()->columnBlock;
    columnState = HGetState(columns);
    HLock(columns);
    // Paired with EndAreaCall after the routing switch, on every path that passed validation.
    BeginAreaCall(area);
  }

  PluginGlobals* g = Globals();
  switch (RouteForSelector(selector)) {
    case Route::kDropReceive:
    case Route::kGridReceive:
    case Route::kDropTracking:
    case Route::kGridTracking: RunDragHandler(selector, params, result); break;
    case Route::kTerminate:
      if (g->dragAvailable) UnloadDragLibrary();
      // The outer state is restored before the dispose, so gGlobals never points into the freed
      // block, and the host's cell is cleared.
      gGlobals = outerGlobals;
      gCurrentArea = outerArea;
      DisposeHandle(gh);
      *data = 0;
      return;
    case Route::kInitialise: Initialise(params, g); break;
    case Route::kGridAreaProc:
    case Route::kDropAreaProc: RunAreaProcedure(selector, params); break;
    case Route::kCommand: RunCommand(selector, params, result); break;
    case Route::kNone:
    case Route::kIgnoredCommand: break;
  }

  if (selector > 7) {
    // The column block and area go back to their saved lock states in reverse order of locking.
    HSetState(columns, columnState);
    HSetState(area, areaState);
    EndAreaCall(area);
  }
  HSetState(gh, globalsState);
  gGlobals = outerGlobals;
  gCurrentArea = outerArea;
  // Runs after the outer area is reinstated, so it works on the caller's current area rather than
  // this call's.
  RefindCurrentArea();
}

}  // namespace gridora
