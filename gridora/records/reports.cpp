/*
 * Reports an area's user events to the host. A posted key-down with the command key wakes the
 * host, and ReportAreaEvent later hands over the pending code and resets it to none.
 */
#include "gridora/records/reports.h"

#include "gridora/records/plugin_globals.h"
#include "host/host_bridge.h"
#include "host/host_dialogs.h"
#include "host/host_variables.h"
#include "platform/events/events.h"

namespace gridora {
namespace {

const unsigned char kEventVariable[] = "\x08GridoEvt";
const char kEventDialogVariable[] = "GridoEvt";

}  // namespace

void PostCommandKey(AreaRecord* a) {
  EventRecord ev;
  ev.what = keyDown;
  ev.message = a->commandKey;
  ev.modifiers = cmdKey;
  ev.when = TickCount();
  PostEventRecord(ev);
}

void ReportUserEvent(AreaRecord* a, int16_t event) {
  a->pendingEvent = event;
  PostCommandKey(a);
}

void ReportAfterClick(AreaRecord* a, int16_t event) {
  // The earlier single click already posted the wake-up key only when that click is pending, click
  // reporting is 1 and there is no entry trigger. In that case only the code is replaced, so the
  // host is not woken twice.
  const bool clickPosted = a->pendingEvent == kPendingSingleClick && a->clickReporting == 1 && a->entryTrigger == 0;
  a->pendingEvent = event;
  if (!clickPosted) PostCommandKey(a);
}

void ReportAreaEvent(AreaRecord* a) {
  int16_t code = a->pendingEvent;
  a->pendingEvent = kPendingNone;
  // While the properties dialog runs, its own variable of that name takes it.
  if (const PluginGlobals* g = Globals(); g && g->dialogContext)
    hostbridge::SetDialogLong(g->dialogContext, kEventDialogVariable, code);
  else hostbridge::AssignInteger(kEventVariable, code);
}

}  // namespace gridora
