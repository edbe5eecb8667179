// Input to a plug-in's modal dialog (see modal.h).
#include "plughost/modal.h"

#include "platform/dialogs/dialogs.h"
#include "plughost/process.h"

namespace plughost {
namespace {

// Turns a poster gives the dialog to take its input before giving up.
constexpr int kMaxTurns = 100000;
constexpr EventMask kDialogInput = mDownMask | keyDownMask | autoKeyMask;

int gOwner = 0;
ModalFrontEndPtr gFrontEnd = nullptr;

// Lets the other processes run until the dialog took what was posted and
// waits again (or has gone). False when the caller cannot wait: it runs the
// dialog itself, or runs outside any process.
bool WaitHandled(DialogPtr d, uint32_t serial, uint32_t waits) {
  Scheduler& s = Scheduler::Get();
  Process* me = s.Current();
  if (!me || me->id == gOwner) return false;
  EventRecord ev;
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    if (!IsDialog(d) || DialogSerial(d) != serial) break;
    if (!EventAvail(kDialogInput, &ev) && ModalWaitCount() != waits) break;
    s.Yield(0);
  }
  return true;
}

}  // namespace

void SetModalOwner(int processId) { gOwner = processId; }

void SetModalFrontEnd(ModalFrontEndPtr hook) { gFrontEnd = hook; }

bool ServeModalFrontEnd(DialogPtr dialog) { return gFrontEnd && gFrontEnd(dialog); }

bool PressModal(Point where, uint16_t modifiers, std::vector<MouseState> path) {
  DialogPtr d = FrontModalDialog();
  if (!d) return false;
  UseManualClock(true);
  if (path.empty() || path.back().down) path.push_back({path.empty() ? where : path.back().where, false, 1});
  const uint32_t serial = DialogSerial(d), waits = ModalWaitCount();
  // A release left from an earlier press would end this one at once.
  FlushEvents(mUpMask, 0);
  ClearMouseStates();
  SetModifierState(modifiers);
  SetMouseState(where, true);
  QueueMouseStates(path);
  EventRecord ev;
  ev.what = mouseDown;
  ev.when = TickCount();
  ev.where = where;
  ev.modifiers = modifiers;
  PostEventRecord(ev);
  if (!WaitHandled(d, serial, waits)) return true;
  // What the dialog did not read still happens: the press takes its whole
  // time and ends with the button up.
  while (QueuedMouseStateCount() > 0) Button();
  SetMouseState(path.back().where, false);
  FlushEvents(mDownMask | mUpMask, 0);
  SetModifierState(0);
  return true;
}

bool KeyModal(uint32_t ch, uint16_t modifiers) {
  DialogPtr d = FrontModalDialog();
  if (!d) return false;
  UseManualClock(true);
  const uint32_t serial = DialogSerial(d), waits = ModalWaitCount();
  EventRecord ev;
  ev.what = keyDown;
  ev.message = ch;
  ev.when = TickCount();
  ev.modifiers = modifiers;
  PostEventRecord(ev);
  WaitHandled(d, serial, waits);
  return true;
}

}  // namespace plughost
