#include "platform/events/events.h"

#include <gtest/gtest.h>

#include "platform/events/datetime.h"

namespace {

class EventSource : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventState();
    UseManualClock(true);
    SetTicks(1000);
  }
  void TearDown() override {
    ResetEventState();
    UseManualClock(false);
  }
};

TEST_F(EventSource, ManualClockDrivesTicksDelayAndWraps) {
  EXPECT_EQ(TickCount(), 1000u);
  AdvanceTicks(59);
  EXPECT_EQ(TickCount(), 1059u);
  uint32_t final = 0;
  Delay(30, &final);
  EXPECT_EQ(final, 1089u);
  EXPECT_EQ(TickCount(), 1089u);

  // Elapsed-time arithmetic in unsigned 32 bits survives the wrap.
  SetTicks(0xFFFFFFF0u);
  uint32_t start = TickCount();
  AdvanceTicks(0x20);
  EXPECT_EQ(TickCount(), 0x10u);
  EXPECT_EQ(TickCount() - start, 0x20u);

  // Leaving the manual clock continues from its value, monotonically.
  SetTicks(5000);
  UseManualClock(false);
  uint32_t a = TickCount();
  EXPECT_GE(a, 5000u);
  EXPECT_LT(a, 5000u + 60u);
  EXPECT_GE(TickCount(), a);
}

TEST_F(EventSource, QueueMasksPeekAndFlush) {
  SetMouseState({10, 20}, false);
  PostEvent(keyDown, 'a');
  PostEvent(mouseDown, 0);
  PostEvent(updateEvt, 77);
  PostEvent(keyDown, 'b');

  EventRecord ev;
  // Peek finds the first matching event and leaves it there.
  EXPECT_TRUE(EventAvail(mDownMask | updateMask, &ev));
  EXPECT_EQ(ev.what, mouseDown);
  EXPECT_EQ(ev.where.v, 10);
  EXPECT_EQ(ev.where.h, 20);
  EXPECT_EQ(ev.when, 1000u);
  EXPECT_EQ(QueuedEventCount(), 4u);

  // Get removes only what the mask selects, in order.
  EXPECT_TRUE(GetNextEvent(updateMask, &ev));
  EXPECT_EQ(ev.what, updateEvt);
  EXPECT_EQ(ev.message, 77u);
  EXPECT_TRUE(GetNextEvent(keyDownMask, &ev));
  EXPECT_EQ(ev.message, uint32_t('a'));
  EXPECT_FALSE(GetNextEvent(activMask, &ev));
  EXPECT_EQ(ev.what, nullEvent);
  EXPECT_TRUE(ev.modifiers & btnState);  // button up
  EXPECT_EQ(QueuedEventCount(), 2u);

  // Flush stops at the first event of the stop mask.
  PostEvent(keyDown, 'c');
  FlushEvents(everyEvent, mDownMask);
  EXPECT_EQ(QueuedEventCount(), 3u);
  FlushEvents(keyDownMask, 0);
  ASSERT_TRUE(GetNextEvent(everyEvent, &ev));
  EXPECT_EQ(ev.what, mouseDown);
  EXPECT_EQ(QueuedEventCount(), 0u);
}

TEST_F(EventSource, FullQueueDropsOldest) {
  for (uint32_t i = 0; i < kEventQueueLimit + 3; ++i) PostEvent(keyDown, i);
  EXPECT_EQ(QueuedEventCount(), kEventQueueLimit);
  EventRecord ev;
  ASSERT_TRUE(GetNextEvent(everyEvent, &ev));
  EXPECT_EQ(ev.message, 3u);
}

TEST_F(EventSource, ScriptedMouseDrivesTrackingLoop) {
  // The press that started the tracking has been fetched; the hand then
  // moves with the button held and lets go.
  SetMouseState({5, 5}, true);
  QueueMouseStates({{{6, 7}, true, 2}, {{8, 9}, true, 2}, {{8, 12}, false, 3}});
  std::vector<std::pair<int, int>> seen;
  Point p;
  while (StillDown()) {
    GetMouse(&p);
    seen.push_back({p.v, p.h});
  }
  // Each StillDown takes one state; GetMouse reads the current position
  // without taking one, so every held state is seen once.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(6, 7));
  EXPECT_EQ(seen[1], std::make_pair(8, 9));
  EXPECT_EQ(TickCount(), 1007u);
  // The release posted a mouse-up; StillDown leaves it for the event loop,
  // WaitMouseUp consumes it.
  EventRecord ev;
  EXPECT_TRUE(EventAvail(mUpMask, &ev));
  EXPECT_EQ(ev.where.h, 12);
  EXPECT_FALSE(WaitMouseUp());
  EXPECT_FALSE(EventAvail(mUpMask, &ev));
  EXPECT_FALSE(Button());
}

TEST_F(EventSource, PollHookFeedsALiveMouseOnceTheScriptIsDone) {
  // A live front end's pump moves the mouse and lets go on its third call;
  // queued scripted states go first.
  int calls = 0;
  SetMousePollHook([&calls] {
    ++calls;
    SetMouseState({int16_t(10 * calls), 0}, calls < 3);
  });
  SetMouseState({1, 1}, true);
  QueueMouseStates({{{2, 2}, true, 1}});
  std::vector<int> seen;
  Point p;
  while (StillDown()) {
    GetGlobalMouse(&p);
    seen.push_back(p.v);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 10, 20}));
  EXPECT_EQ(calls, 3);
  SetMousePollHook(nullptr);
}

TEST_F(EventSource, WaitMouseUpStopsWhileAMouseEventIsPending) {
  SetMouseState({0, 0}, true);
  EXPECT_TRUE(WaitMouseUp());
  PostEvent(mouseDown, 0);  // a new press queued: the old one is over
  EXPECT_TRUE(Button());
  EXPECT_FALSE(StillDown());
  EXPECT_FALSE(WaitMouseUp());
  EXPECT_EQ(QueuedEventCount(), 1u);  // only mouse-ups are consumed
}

TEST_F(EventSource, GetMouseUsesConversionHook) {
  SetMouseState({100, 200}, false);
  SetGlobalToLocalHook([](Point g) { return Point{int16_t(g.v - 40), int16_t(g.h - 50)}; });
  Point local, global;
  GetMouse(&local);
  GetGlobalMouse(&global);
  EXPECT_EQ(local.v, 60);
  EXPECT_EQ(local.h, 150);
  EXPECT_EQ(global.v, 100);
  EXPECT_EQ(global.h, 200);
}

TEST_F(EventSource, BeepsIntervalsAndYieldHook) {
  EXPECT_EQ(GetDblTime(), 30u);
  SetDblTime(12);
  EXPECT_EQ(GetDblTime(), 12u);

  int16_t heard = 0;
  SetBeepHook([&](int16_t d) { heard = d; });
  SysBeep(3);
  SysBeep(4);
  EXPECT_EQ(BeepCount(), 2);
  EXPECT_EQ(heard, 4);

  // The hook runs once per yield, and a yield from inside it does not recurse.
  int calls = 0;
  SetYieldHook([&] {
    ++calls;
    SystemTask();
  });
  YieldToOtherTasks();
  SystemTask();
  EXPECT_EQ(calls, 2);

  // With tasks named by the host, a task the hook switched to yields in its
  // turn, but neither task re-enters the hook while it is inside.
  int first = 0, second = 0;
  const void* running = &first;
  SetYieldTaskHook([&] { return running; });
  calls = 0;
  SetYieldHook([&] {
    ++calls;
    const void* was = running;
    running = &second;
    SystemTask();
    running = was;
    SystemTask();
  });
  YieldToOtherTasks();
  EXPECT_EQ(calls, 2);
  // A named descriptor wait goes to the host once, and only for the task that
  // named it.
  running = &first;
  SetYieldWait(7, 1);
  running = &second;
  EXPECT_EQ(TakeYieldWait().fd, -1);
  running = &first;
  SetYieldWait(7, 4);
  const YieldWait w = TakeYieldWait();
  EXPECT_EQ(w.fd, 7);
  EXPECT_EQ(w.events, 4);
  EXPECT_EQ(TakeYieldWait().fd, -1);
  SetYieldTaskHook(nullptr);
  SetYieldHook([&] { ++calls; });
  calls = 2;

  // WaitNextEvent yields, then sleeps on the manual clock when nothing came.
  EventRecord ev;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &ev, 10, 0));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(TickCount(), 1010u);
  SetYieldHook([] { PostEvent(activateEvt, 1); });
  EXPECT_TRUE(WaitNextEvent(everyEvent, &ev, 10, 0));
  EXPECT_EQ(ev.what, activateEvt);
}

struct DateCase {
  uint32_t secs;
  DateTimeRec rec;
};

TEST(DateRecords, SecondsAndRecordsAgree) {
  const DateCase cases[] = {
      {0, {1904, 1, 1, 0, 0, 0, 6}},
      {5097600, {1904, 2, 29, 0, 0, 0, 2}},  // 1904 is a leap year
      {3029529599u, {1999, 12, 31, 23, 59, 59, 6}},
      {3034627200u, {2000, 2, 29, 0, 0, 0, 3}},  // 2000 is a leap year
      {3061152000u, {2001, 1, 1, 0, 0, 0, 2}},
      {3880144800u, {2026, 12, 15, 2, 0, 0, 3}},
      {0xFFFFFFFFu, {2040, 2, 6, 6, 28, 15, 2}},  // last second of the range
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.secs);
    DateTimeRec r;
    SecondsToDate(c.secs, &r);
    EXPECT_EQ(r.year, c.rec.year);
    EXPECT_EQ(r.month, c.rec.month);
    EXPECT_EQ(r.day, c.rec.day);
    EXPECT_EQ(r.hour, c.rec.hour);
    EXPECT_EQ(r.minute, c.rec.minute);
    EXPECT_EQ(r.second, c.rec.second);
    EXPECT_EQ(r.dayOfWeek, c.rec.dayOfWeek);
    uint32_t back = 1;
    DateToSeconds(&c.rec, &back);
    EXPECT_EQ(back, c.secs);
  }
}

TEST(DateRecords, OutOfRangeFieldsCarry) {
  const DateCase cases[] = {
      {3029529600u, {1999, 13, 1, 0, 0, 0, 0}},   // month 13
      {3034627200u, {2000, 3, 0, 0, 0, 0, 0}},    // day 0: last of February
      {3029529599u, {2000, 1, 1, 0, 0, -1, 0}},   // negative second borrows
      {3029624100u, {2000, 1, 1, 25, 75, 0, 0}},  // 25 h 75 min
      {3058473600u, {2000, 0, 367, 0, 0, 0, 0}},  // December 1999 + 366 days
      {0, {2040, 2, 6, 6, 28, 16, 0}},            // one past the range wraps
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.secs);
    uint32_t s = 1;
    DateToSeconds(&c.rec, &s);
    EXPECT_EQ(s, c.secs);
  }
  DateTimeRec r{2000, 14, 31, 0, 0, 0, 0};
  NormalizeDate(&r);
  EXPECT_EQ(r.year, 2001);
  EXPECT_EQ(r.month, 3);
  EXPECT_EQ(r.day, 3);
  EXPECT_EQ(r.dayOfWeek, 7);  // 3 March 2001 was a Saturday
}

TEST(DateRecords, FixedNowAndUnixConversion) {
  SetFixedDateTime(3880144800u);
  uint32_t now = 0;
  GetDateTime(&now);
  EXPECT_EQ(now, 3880144800u);
  SetFixedDateTime(std::nullopt);
  GetDateTime(&now);
  DateTimeRec today;
  SecondsToDate(now, &today);
  EXPECT_GE(today.year, 2024);
  // Local offsets cancel in a round trip.
  for (int64_t unix : {int64_t(0), int64_t(1700000000), int64_t(951782400)}) {
    EXPECT_EQ(MacSecondsToUnix(UnixToMacSeconds(unix)), unix);
  }
}

}  // namespace
