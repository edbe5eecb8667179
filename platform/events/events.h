// Events, the mouse and time: one event source per process.
//
// The host (a script, a test or a real window) feeds events with `PostEvent`
// and the mouse with `SetMouseState`, or queues future mouse states with
// `QueueMouseStates`; the plug-ins read them through `GetNextEvent`,
// `Button`, `StillDown`, `WaitMouseUp` and `GetMouse`, so tracking loops run
// the same way in tests and interactively.
//
// Ticks are 60 per second from a monotonic clock, or from a manual clock that
// tests drive. Like the rest of the platform layer this belongs to the host's
// user-interface thread.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/mactypes.h"

// ---- Ticks ----------------------------------------------------------------

// Ticks (1/60 s) since the clock started; wraps modulo 2^32.
uint32_t TickCount();
// Manual clock: when on, TickCount returns a value only SetTicks and
// AdvanceTicks change (and mouse polls and Delay advance). Turning it on keeps
// the current tick value; turning it off resumes the monotonic clock from the
// manual value.
void UseManualClock(bool on);
bool UsingManualClock();
void SetTicks(uint32_t ticks);
void AdvanceTicks(uint32_t ticks);

// Waits numTicks ticks (advances the manual clock instead of sleeping when it
// is on); *finalTicks (if not null) receives TickCount at the end.
void Delay(uint32_t numTicks, uint32_t* finalTicks);

// ---- Events ---------------------------------------------------------------

enum : uint16_t {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  diskEvt = 7,
  activateEvt = 8,
  osEvt = 15,
};

// Event masks: bit n selects event code n.
enum : uint16_t {
  mDownMask = 1 << mouseDown,
  mUpMask = 1 << mouseUp,
  keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp,
  autoKeyMask = 1 << autoKey,
  updateMask = 1 << updateEvt,
  diskMask = 1 << diskEvt,
  activMask = 1 << activateEvt,
  osMask = 1u << osEvt,
  everyEvent = 0xFFFF,
};

// Modifier bits of EventRecord::modifiers.
enum : uint16_t {
  activeFlag = 0x0001,
  btnState = 0x0080,
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};

// Parts of EventRecord::message for key events.
enum : uint32_t {
  charCodeMask = 0x000000FF,
  keyCodeMask = 0x0000FF00,
};

struct EventRecord {
  uint16_t what = nullEvent;
  uint32_t message = 0;
  uint32_t when = 0;
  Point where;  // global coordinates
  uint16_t modifiers = 0;
};

using EventMask = uint16_t;
constexpr size_t kEventQueueLimit = 4096;

// Appends an event to the queue; `when` is stamped with TickCount, `where`
// with the current mouse position and `modifiers` with the held modifier keys
// and btnState. As in the toolbox, btnState is set while the button is UP.
// The queue keeps at most kEventQueueLimit events; when full, the oldest is
// dropped to make room. Returns noErr.
OSErr PostEvent(uint16_t eventCode, uint32_t eventMsg);
// Posts a complete record as given (for hosts that know position and keys).
OSErr PostEventRecord(const EventRecord& ev);
// Modifier keys the host reports as held (cmdKey, shiftKey, ...), merged into
// posted events and null events.
void SetModifierState(uint16_t modifiers);

// Removes and returns the first queued event whose code is in mask; when
// there is none, fills a null event (current mouse, ticks, modifiers) and
// returns false.
bool GetNextEvent(EventMask mask, EventRecord* ev);
// Same search, but leaves the event in the queue.
bool EventAvail(EventMask mask, EventRecord* ev);
// Removes queued events in mask, scanning from the front and stopping at the
// first event in stopMask.
void FlushEvents(EventMask mask, EventMask stopMask);
// GetNextEvent after giving the host's yield hook a turn; with the manual
// clock and no event the clock advances by `sleep` ticks (at least 1).
bool WaitNextEvent(EventMask mask, EventRecord* ev, uint32_t sleep, Handle mouseRgn);
// Number of queued events (for tests).
size_t QueuedEventCount();

// ---- Mouse ----------------------------------------------------------------

struct MouseState {
  Point where;  // global
  bool down = false;
  uint32_t ticks = 1;  // ticks the manual clock advances when consumed
};

// Sets the current mouse position and button at once.
void SetMouseState(Point globalWhere, bool down);
// Queues future states; each poll of the button (Button, StillDown,
// WaitMouseUp) first consumes one queued state, making it current and
// advancing the manual clock by its ticks; GetMouse and GetGlobalMouse read
// the current position without consuming, so a tracking loop takes one step
// of the script per turn however often it reads the position. A scripted
// change of the button also posts the matching mouseDown or mouseUp event,
// as a real hand on the mouse would. An empty script leaves the current
// state as it is.
void QueueMouseStates(const std::vector<MouseState>& states);
size_t QueuedMouseStateCount();
void ClearMouseStates();

// True while the button is down.
bool Button();
// True while the button is down and no mouse-down or mouse-up event is
// waiting in the queue (the press that started the tracking is still going).
bool StillDown();
// Like StillDown, but when it finds the button up it also removes a pending
// mouse-up event from the queue.
bool WaitMouseUp();
// Mouse position, converted to local coordinates by the hook installed with
// SetGlobalToLocalHook (global when none is installed).
void GetMouse(Point* mouseLoc);
void GetGlobalMouse(Point* globalLoc);
// The global mouse position the last poll left, without polling (a tracking
// loop that polls with StillDown reads where that poll put the mouse, so
// every scripted state is seen once).
void PeekGlobalMouse(Point* globalLoc);
// The button's current state, without polling (no scripted step is taken,
// no input read).
bool PeekButton();
using GlobalToLocalHook = std::function<Point(Point)>;
void SetGlobalToLocalHook(GlobalToLocalHook hook);
// A host that shows real windows installs a hook that reads its input (the
// live mouse and keyboard) into this state on every poll of the mouse, so
// tracking loops follow the real hand. Scripted states go first.
using MousePollHook = std::function<void()>;
void SetMousePollHook(MousePollHook hook);
// Called before each queued state is consumed, with the number of states
// queued (that one included): a host that scripts a press can look at its
// windows between the steps, as a tracking loop left them.
using MouseStepHook = std::function<void(size_t queued)>;
void SetMouseStepHook(MouseStepHook hook);

// Double-click interval in ticks: 30 unless set.
uint32_t GetDblTime();
void SetDblTime(uint32_t ticks);
// Caret blink interval in ticks: 32 unless set.
uint32_t GetCaretTime();
void SetCaretTime(uint32_t ticks);

// ---- Beeps and yielding ---------------------------------------------------

// Records a beep; the host may also install a hook that plays or shows it.
void SysBeep(int16_t duration);
int32_t BeepCount();
void ResetBeepCount();
using BeepHook = std::function<void(int16_t)>;
void SetBeepHook(BeepHook hook);

// Give the host's other processes a turn: both call the installed yield hook
// (nothing happens when none is installed). A task already inside the hook
// does not enter it again. A host that runs its processes as tasks on their own
// stacks installs a task hook naming the running one, so that a process the
// hook switched to can yield in its turn; without it there is one task.
using YieldHook = std::function<void()>;
void SetYieldHook(YieldHook hook);
using YieldTaskHook = std::function<const void*()>;
void SetYieldTaskHook(YieldTaskHook hook);
void SystemTask();
void YieldToOtherTasks();

// A task about to yield for some ticks may name the descriptor it waits for
// (events POLLIN to read, POLLOUT to write). A host that runs tasks takes the
// wait when the task yields, and may resume the task as soon as the
// descriptor is ready instead of when the ticks have passed; a host that
// ignores it just lets the ticks pass. The wait covers the naming task's next
// yield only; fd -1 clears it.
struct YieldWait {
  int fd = -1;
  short events = 0;
};
void SetYieldWait(int fd, short events);
// The wait the running task named (fd -1 when none, or when another task
// named it); taking it clears it.
YieldWait TakeYieldWait();

// Resets queue, mouse, script, hooks, beep count and intervals to their
// defaults (for tests); the clock setting is kept.
void ResetEventState();
