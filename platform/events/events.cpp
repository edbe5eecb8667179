// Event queue, mouse source, ticks, beeps and the yield hook.
#include "platform/events/events.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct ClockState {
  Clock::time_point start = Clock::now();
  uint32_t base = 0;  // tick value at `start`
  bool manual = false;
  uint32_t manualTicks = 0;
};

ClockState& clockState() {
  static ClockState s;
  return s;
}

// Elapsed nanoseconds scaled to ticks: 1.5 s is 1.5e9 * 60 / 1e9 = 90 ticks past base.
uint32_t monotonicTicks(const ClockState& c) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - c.start).count();
  // 60 ticks per second; the count wraps modulo 2^32 like the toolbox's.
  return c.base + uint32_t(uint64_t(ns) * 60u / 1000000000u);
}

struct EventState {
  std::deque<EventRecord> queue;
  Point mouse;
  // True while the button is down; currentModifiers derives btnState from it.
  bool down = false;
  uint16_t heldModifiers = 0;
  std::deque<MouseState> script;
  GlobalToLocalHook toLocal;
  MousePollHook pollHook;
  MouseStepHook stepHook;
  uint32_t dblTime = 30;
  uint32_t caretTime = 32;
  int32_t beeps = 0;
  BeepHook beepHook;
  YieldHook yieldHook;
  YieldTaskHook yieldTask;
  std::vector<const void*> yieldingTasks;  // tasks inside the yield hook now
  YieldWait wait;                          // named for the next yield
  const void* waitTask = nullptr;          // by this task
};

EventState& st() {
  static EventState s;
  return s;
}

// Codes 16 and up fit no 16-bit mask, so such events are never returned or flushed by mask.
bool inMask(uint16_t what, EventMask mask) { return what < 16 && (mask & (1u << what)) != 0; }

uint16_t currentModifiers() {
  const EventState& s = st();
  // btnState comes only from the button, never from the held keys, and is set while the button is
  // up.
  uint16_t m = uint16_t(s.heldModifiers & ~btnState);
  if (!s.down) m |= btnState;
  return m;
}

void pushEvent(const EventRecord& ev) {
  EventState& s = st();
  // When full the oldest event is dropped, so the queue holds at most kEventQueueLimit.
  if (s.queue.size() >= kEventQueueLimit) s.queue.pop_front();
  s.queue.push_back(ev);
}

// One poll of the mouse: take the next scripted state, if any.
void pollMouse() {
  EventState& s = st();
  if (s.script.empty()) {
    if (s.pollHook) {
      MousePollHook hook = s.pollHook;  // the hook may replace itself
      hook();
    }
    return;
  }
  // The step hook sees the count with this state still queued.
  if (s.stepHook) {
    MouseStepHook hook = s.stepHook;
    hook(s.script.size());
  }
  MouseState next = s.script.front();
  s.script.pop_front();
  // Only the manual clock moves with the script; the monotonic clock ignores next.ticks.
  if (clockState().manual) AdvanceTicks(next.ticks);
  bool wasDown = s.down;
  s.mouse = next.where;
  s.down = next.down;
  // Only a change of the button posts an event; a move with the button unchanged posts nothing.
  if (wasDown != next.down) {
    EventRecord ev;
    ev.what = next.down ? mouseDown : mouseUp;
    ev.when = TickCount();
    ev.where = next.where;
    ev.modifiers = currentModifiers();
    pushEvent(ev);
  }
}

// Any queued press or release means the press being tracked is over, which StillDown and
// WaitMouseUp rely on.
bool mouseEventQueued() {
  for (const EventRecord& ev : st().queue)
    if (ev.what == mouseDown || ev.what == mouseUp) return true;
  return false;
}

void nullEventInto(EventRecord* ev) {
  if (!ev) return;
  ev->what = nullEvent;
  ev->message = 0;
  ev->when = TickCount();
  ev->where = st().mouse;
  ev->modifiers = currentModifiers();
}

// Takes the first match in queue order; with no match the record becomes a null event, and ev may
// be null.
bool findEvent(EventMask mask, EventRecord* ev, bool remove) {
  EventState& s = st();
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (inMask(it->what, mask)) {
      if (ev) *ev = *it;
      if (remove) s.queue.erase(it);
      return true;
    }
  }
  nullEventInto(ev);
  return false;
}

}  // namespace

uint32_t TickCount() {
  ClockState& c = clockState();
  return c.manual ? c.manualTicks : monotonicTicks(c);
}

void UseManualClock(bool on) {
  ClockState& c = clockState();
  if (on == c.manual) return;
  if (on) {
    // Freezes at the current monotonic value, so turning the manual clock on causes no jump.
    c.manualTicks = monotonicTicks(c);
  } else {
    // Restarts the monotonic count from the manual value, so time continues from where the tests
    // left it.
    c.start = Clock::now();
    c.base = c.manualTicks;
  }
  c.manual = on;
}

bool UsingManualClock() { return clockState().manual; }

void SetTicks(uint32_t ticks) {
  ClockState& c = clockState();
  if (c.manual) {
    c.manualTicks = ticks;
  } else {
    // Restarting from now makes the next reading equal ticks.
    c.start = Clock::now();
    c.base = ticks;
  }
}

void AdvanceTicks(uint32_t ticks) {
  ClockState& c = clockState();
  if (c.manual) {
    c.manualTicks += ticks;
  } else {
    // Shifting base moves every later reading forward by ticks.
    c.base += ticks;
  }
}

void Delay(uint32_t numTicks, uint32_t* finalTicks) {
  if (clockState().manual) {
    AdvanceTicks(numTicks);
  } else if (numTicks > 0) {
    uint32_t start = TickCount();
    // numTicks * 1000000 / 60 microseconds: 6 ticks sleep 100000 us.
    std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(numTicks) * 1000000u / 60u));
    // Sleeping may end a little early on a coarse clock; finish by ticks.
    while (uint32_t(TickCount() - start) < numTicks) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (finalTicks) *finalTicks = TickCount();
}

OSErr PostEvent(uint16_t eventCode, uint32_t eventMsg) {
  EventRecord ev;
  ev.what = eventCode;
  ev.message = eventMsg;
  ev.when = TickCount();
  ev.where = st().mouse;
  ev.modifiers = currentModifiers();
  pushEvent(ev);
  return noErr;
}

OSErr PostEventRecord(const EventRecord& ev) {
  pushEvent(ev);
  return noErr;
}

void SetModifierState(uint16_t modifiers) { st().heldModifiers = modifiers; }

bool GetNextEvent(EventMask mask, EventRecord* ev) { return findEvent(mask, ev, true); }

bool EventAvail(EventMask mask, EventRecord* ev) { return findEvent(mask, ev, false); }

void FlushEvents(EventMask mask, EventMask stopMask) {
  EventState& s = st();
  for (auto it = s.queue.begin(); it != s.queue.end();) {
    // The stop test comes first, so an event in both masks is kept and ends the scan.
    if (inMask(it->what, stopMask)) break;
    if (inMask(it->what, mask)) {
      it = s.queue.erase(it);
    } else {
      ++it;
    }
  }
}

// On the monotonic clock it does not wait out sleep: with no match it returns false at once. On
// the manual clock sleep 0 still advances one tick, and the null event is refilled so its when
// shows the advanced time.
bool WaitNextEvent(EventMask mask, EventRecord* ev, uint32_t sleep, Handle /*mouseRgn*/) {
  YieldToOtherTasks();
  if (findEvent(mask, ev, true)) return true;
  if (clockState().manual) {
    AdvanceTicks(sleep > 0 ? sleep : 1);
    nullEventInto(ev);
  }
  return false;
}

size_t QueuedEventCount() { return st().queue.size(); }

void SetMouseState(Point globalWhere, bool down) {
  st().mouse = globalWhere;
  st().down = down;
}

void QueueMouseStates(const std::vector<MouseState>& states) {
  // Appends after any states still queued.
  for (const MouseState& m : states) st().script.push_back(m);
}

size_t QueuedMouseStateCount() { return st().script.size(); }

void ClearMouseStates() { st().script.clear(); }


bool Button() {
  pollMouse();
  return st().down;
}

bool StillDown() {
  pollMouse();
  return st().down && !mouseEventQueued();
}

bool WaitMouseUp() {
  pollMouse();
  // With the button still down but a newer mouse event queued it also returns false, removing
  // nothing.
  if (st().down && !mouseEventQueued()) return true;
  if (!st().down) {
    // The press is over: consume its mouse-up so the caller's event loop
    // does not see it again.
    EventState& s = st();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
      if (it->what == mouseUp) {
        s.queue.erase(it);
        break;
      }
    }
  }
  return false;
}

void GetGlobalMouse(Point* globalLoc) {
  if (globalLoc) *globalLoc = st().mouse;
}

void PeekGlobalMouse(Point* globalLoc) {
  if (globalLoc) *globalLoc = st().mouse;
}

bool PeekButton() { return st().down; }

void GetMouse(Point* mouseLoc) {
  if (!mouseLoc) return;
  Point p = st().mouse;
  if (st().toLocal) p = st().toLocal(p);
  *mouseLoc = p;
}

void SetGlobalToLocalHook(GlobalToLocalHook hook) { st().toLocal = std::move(hook); }

void SetMousePollHook(MousePollHook hook) { st().pollHook = std::move(hook); }
void SetMouseStepHook(MouseStepHook hook) { st().stepHook = std::move(hook); }

uint32_t GetDblTime() { return st().dblTime; }
void SetDblTime(uint32_t ticks) { st().dblTime = ticks; }
uint32_t GetCaretTime() { return st().caretTime; }
void SetCaretTime(uint32_t ticks) { st().caretTime = ticks; }

void SysBeep(int16_t duration) {
  // Counted before the hook runs, so a hook that reads BeepCount sees this beep.
  ++st().beeps;
  if (st().beepHook) st().beepHook(duration);
}

int32_t BeepCount() { return st().beeps; }
void ResetBeepCount() { st().beeps = 0; }
void SetBeepHook(BeepHook hook) { st().beepHook = std::move(hook); }

void SetYieldHook(YieldHook hook) { st().yieldHook = std::move(hook); }

void SetYieldTaskHook(YieldTaskHook hook) { st().yieldTask = std::move(hook); }

void YieldToOtherTasks() {
  EventState& s = st();
  // Without a yield hook neither the task lookup nor the reentry tracking happens.
  if (!s.yieldHook) return;
  // A task that is already inside the hook does not enter it again; another
  // task (one the hook switched to) may.
  const void* task = s.yieldTask ? s.yieldTask() : nullptr;
  auto& inside = s.yieldingTasks;
  if (std::find(inside.begin(), inside.end(), task) != inside.end()) return;
  inside.push_back(task);
  // Copy: the hook may replace itself while it runs.
  YieldHook hook = s.yieldHook;
  hook();
  EventState& after = st();
  // Removes this task's entry so it may yield again after the hook returns.
  after.yieldingTasks.erase(std::find(after.yieldingTasks.begin(), after.yieldingTasks.end(), task));
}

void SystemTask() { YieldToOtherTasks(); }

void SetYieldWait(int fd, short events) {
  EventState& s = st();
  // Any negative fd clears the wait; the naming task is recorded with it.
  s.wait = fd < 0 ? YieldWait{} : YieldWait{fd, events};
  s.waitTask = s.yieldTask ? s.yieldTask() : nullptr;
}

YieldWait TakeYieldWait() {
  EventState& s = st();
  const YieldWait w = s.wait;
  const void* task = s.yieldTask ? s.yieldTask() : nullptr;
  s.wait = YieldWait{};
  // The wait is cleared whichever task takes it, so one named by another task is discarded rather
  // than kept for it.
  return task == s.waitTask ? w : YieldWait{};
}

// Replaces the whole state, hooks and script included; ClockState is separate, so ticks are
// unaffected.
void ResetEventState() { st() = EventState{}; }
