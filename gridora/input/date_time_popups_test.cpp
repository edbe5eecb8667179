/*
 * Tests the calendar and time picker by driving PopUpMenuSelect with scripted mouse states on a
 * manual tick clock, with "now" fixed at 15 December 2026. PopupFixture supplies a window, the
 * fixed date and Pop, which binds a definition procedure to a state, moves the mouse along a path
 * and reports whether the release was inside. Most cases pop once with a release outside so the
 * procedure lays out its rectangles, then compute the second path from those rectangles.
 * CellFixture builds a one-column area over a local array to check that RunDatePopup and
 * RunTimePopup write a cell only on a release inside. Two cases compare the open pop-ups with
 * golden pictures.
 */
#include "gridora/input/date_time_popups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "gridora/input/popup_frame.h"
#include "platform/events/events.h"
#include "platform/graphics/golden_test_util.h"

using namespace gridora;

namespace {

// The golden pictures beside this file (the test runs with the source tree
// in GW_SOURCE_DIR).
std::string GoldenFile(const std::string& name) {
  const char* src = std::getenv("GW_SOURCE_DIR");
  // Without GW_SOURCE_DIR the pictures are looked up from the current directory.
  return std::string(src ? src : ".") + "/gridora/input/testdata/" + name + ".png";
}

// A window whose content lies at global (top 100, left 50), 400 x 300, and
// pop-ups opened by a press at its local point (20, 20); "now" is
// 15 December 2026, 12:00, on the manual tick clock.
struct PopupFixture : ::testing::Test {
  WindowPtr w = nullptr;
  // Local (20, 20) in this window is global (120, 70), since Global adds the content origin (100,
  // 50).
  const Point press{120, 70};
  void SetUp() override {
    ResetEventState();
    UseManualClock(true);
    // The manual clock advances only as the queued mouse states say, one tick each, which lets the
    // scrolling cases count ticks.
    SetTicks(1000);
    DateTimeRec now;
    now.year = 2026, now.month = 12, now.day = 15, now.hour = 12;
    uint32_t secs = 0;
    DateToSeconds(&now, &secs);
    // newDatePopupState reads this fixed time, so every fresh state opens on 15 December 2026.
    SetFixedDateTime(secs);
    SetScreenRects({Rect{0, 0, 768, 1024}});
    // In top, left, bottom, right order: 300 pixels high and 400 wide.
    Rect b{100, 50, 400, 450};
    w = NewWindow(&b, nullptr, true, false, 0);
    SetPort(w);
  }
  void TearDown() override {
    SetMousePollHook(nullptr);
    ClearMouseStates();
    SetFixedDateTime(std::nullopt);
    UseManualClock(false);
    DisposeWindow(w);
  }
  static Point Global(Point local) { return Point{int16_t(local.v + 100), int16_t(local.h + 50)}; }
  static Point Mid(const Rect& r) { return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)}; }
  // Opens a pop-up bound to proc and state with a press at `press`, moves
  // through the local points (one tick each) and releases at the last one.
  // whileOpen runs once the path is done, before the release.
  bool Pop(MenuDefProcPtr proc, Handle state, std::vector<Point> local, std::function<void()> whileOpen = {}) {
    FlushEvents(everyEvent, 0);
    SetMouseState(press, true);
    // Setting the press between two flushes leaves no queued event from it or from an earlier
    // case.
    FlushEvents(everyEvent, 0);
    std::vector<MouseState> states;
    for (size_t i = 0; i < local.size(); ++i)
      states.push_back({Global(local[i]), whileOpen || i + 1 < local.size(), 1});
    QueueMouseStates(states);
    // The hook captures locals by reference, so it is removed before Pop returns. It runs
    // whileOpen once, then lifts the button at the last point.
    SetMousePollHook([&] {
      if (!whileOpen) return;
      whileOpen();
      whileOpen = nullptr;
      SetMouseState(Global(local.back()), false);
    });
    MenuHandle menu = NewBoundPopup(proc, state);
    int32_t choice = PopUpMenuSelect(menu, press.v, press.h, 0);
    DisposeBoundPopup(menu);
    SetMousePollHook(nullptr);
    // A release inside gives the pop-up's menu id in the high word and item 1 in the low word; a
    // release outside gives 0.
    EXPECT_EQ(choice == 0 || choice == (int32_t(kDateTimePopupMenuId) << 16 | 1), true) << choice;
    return choice != 0;
  }
  static DatePopupState& Date(Handle h) { return *reinterpret_cast<DatePopupState*>(DerefHandle(h)); }
  static TimePopupState& Time(Handle h) { return *reinterpret_cast<TimePopupState*>(DerefHandle(h)); }
  // Global (380, 440): inside the window but below and right of the calendar, which runs from
  // local (25, 25) to (169, 275).
  const Point outside{280, 390};
};

TEST(DaysInMonth, GregorianRules) {
  struct Case {
    int16_t month, year, days;
  };
  // 1900 is a century year not divisible by 400, so its February has 28 days; 2000 is divisible by
  // 400, so it has 29.
  for (Case c : {Case{2, 1900, 28}, Case{2, 2000, 29}, Case{2, 2024, 29}, Case{2, 2023, 28}, Case{4, 2023, 30},
                 Case{12, 2023, 31}, Case{1, 1904, 31}})
    EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST_F(PopupFixture, DateStateOpensOnTodayUnlessTheYearIsListed) {
  struct Case {
    PopupDate preset, opens;
  };
  // Years 1903 and 2040 and the all-zero date fall outside 1904..2039, so the state stays on
  // today.
  const Case cases[] = {
      {{10, 3, 1903}, {15, 12, 2026}}, {{10, 3, 2040}, {15, 12, 2026}},  {{0, 0, 0}, {15, 12, 2026}},
      {{10, 3, 1904}, {10, 3, 1904}},  {{31, 12, 2039}, {31, 12, 2039}},
  };
  for (const Case& c : cases) {
    Handle s = newDatePopupState();
    presetDate(s, c.preset);
    PopupDate d = chosenDate(s);
    EXPECT_EQ(d.day, c.opens.day);
    EXPECT_EQ(d.month, c.opens.month);
    EXPECT_EQ(d.year, c.opens.year) << c.preset.year;
    disposeDatePopupState(s);
  }
}

TEST_F(PopupFixture, CalendarGeometryAndFirstWeekday) {
  Handle s = newDatePopupState();
  // Released outside: nothing chosen, the date unchanged.
  EXPECT_FALSE(Pop(&DateMenuProc, s, {outside}));
  DatePopupState& d = Date(s);
  EXPECT_EQ(d.day, 15);
  // 2026 - 4, putting the chosen year on row 6.
  EXPECT_EQ(d.firstListedYear, 2022);
  EXPECT_EQ(d.yearListRect.right, 275);  // the menu rectangle is (25, 25)-(169, 275) locally
  EXPECT_EQ(d.monthListRect.right, d.yearListRect.left);
  EXPECT_EQ(d.dayGridRect.top, 25 + 18);
  int16_t cw = int16_t((d.dayGridRect.right - d.dayGridRect.left) / 7);
  // 1 December 2026 is a Tuesday: third column of the first day row.
  EXPECT_EQ(d.dayCellRect[0].left, d.dayGridRect.left + 2 * cw);
  EXPECT_EQ(d.dayCellRect[0].top, d.dayGridRect.top + 18);
  // The 5th is the Saturday of that week; the 6th starts the next row.
  EXPECT_EQ(d.dayCellRect[5].left, d.dayGridRect.left);
  EXPECT_EQ(d.dayCellRect[5].top, d.dayGridRect.top + 36);
  disposeDatePopupState(s);
}

TEST_F(PopupFixture, ChoosingMonthsYearsAndDays) {
  struct Case {
    const char* what;
    PopupDate preset;
    std::function<std::vector<Point>(const DatePopupState&)> path;
    PopupDate chosen;
  };
  auto month = [](int m) {
    return [m](const DatePopupState& d) { return std::vector<Point>{Mid(ListRow(d.monthListRect, m))}; };
  };
  const Case cases[] = {
      {"31 January to a leap February", {31, 1, 2024}, month(2), {29, 2, 2024}},
      {"31 January to February", {31, 1, 2023}, month(2), {28, 2, 2023}},
      {"February 2000", {31, 1, 2000}, month(2), {29, 2, 2000}},
      {"day, then next year's January",
       {31, 12, 2026},
       [](const DatePopupState& d) {
         // Day 31, then year row 7 (2022 + 5 = 2027), then January. The day survives because
         // January has 31 days.
         return std::vector<Point>{Mid(d.dayCellRect[30]), Mid(ListRow(d.yearListRect, 7)),
                                   Mid(ListRow(d.monthListRect, 1))};
       },
       {31, 1, 2027}},
      {"a day of the grid",
       {1, 12, 2026},
       [](const DatePopupState& d) { return std::vector<Point>{Mid(d.dayCellRect[14])}; },
       {15, 12, 2026}},
  };
  for (const Case& c : cases) {
    Handle s = newDatePopupState();
    presetDate(s, c.preset);
    ASSERT_FALSE(Pop(&DateMenuProc, s, {outside}));  // lays out the calendar
    PopupDate before = chosenDate(s);
    EXPECT_EQ(before.day, c.preset.day) << c.what;
    // The path comes from the first layout; the second pop lays out the same rectangles because
    // the menu opens at the same point.
    EXPECT_TRUE(Pop(&DateMenuProc, s, c.path(Date(s)))) << c.what;
    PopupDate d = chosenDate(s);
    EXPECT_EQ(d.day, c.chosen.day) << c.what;
    EXPECT_EQ(d.month, c.chosen.month) << c.what;
    EXPECT_EQ(d.year, c.chosen.year) << c.what;
    disposeDatePopupState(s);
  }
}

TEST_F(PopupFixture, YearListScrollsOneYearPerSixTicksWithinItsRange) {
  struct Case {
    int16_t year;
    int arrowRow, polls;
    int16_t firstListed;
  };
  const Case cases[] = {
      {2000, 1, 13, 1994},   // polls of one tick: a step at 6 and at 12 ticks
      {1906, 1, 40, 1904},   // cannot list before 1904
      {2033, 12, 40, 2030},  // nor past 2039
      {2000, 12, 6, 1997},
  };
  for (const Case& c : cases) {
    Handle s = newDatePopupState();
    presetDate(s, {1, 6, c.year});
    ASSERT_FALSE(Pop(&DateMenuProc, s, {outside}));
    // Resets the stamp so the 6-tick steps are counted from the start of this pop, not from the
    // state's creation.
    Date(s).lastScrollTick = TickCount();
    Point arrow = Mid(ListRow(Date(s).yearListRect, c.arrowRow));
    std::vector<Point> hold(size_t(c.polls), arrow);
    hold.push_back(outside);  // and let go outside: the year stays
    EXPECT_FALSE(Pop(&DateMenuProc, s, hold));
    EXPECT_EQ(Date(s).firstListedYear, c.firstListed) << c.year;
    // The arrows move only the list, never the chosen year.
    EXPECT_EQ(Date(s).year, c.year);
    disposeDatePopupState(s);
  }
}

TEST_F(PopupFixture, OpenCalendarLooksClassic) {
  TestWorld shot(400, 300);
  SetPort(w);
  Handle s = newDatePopupState();
  presetDate(s, {29, 2, 2024});
  // Local (30, 30) is in the date band. The copy is taken while the button is still down, before
  // the menu restores the window.
  Pop(&DateMenuProc, s, {Point{30, 30}}, [&] {
    Rect all{0, 0, 300, 400};
    CopyBits(w, shot.w, &all, &all, srcCopy, 0);
  });
  ExpectMatchesGoldenAt(shot.w, GoldenFile("calendar_open"), "calendar_open");
  disposeDatePopupState(s);
}

TEST_F(PopupFixture, CalendarNearTheRightEdgeOpensLeftOfTheClick) {
  // With the window at left 900, a press at global h 1000 leaves too little room for the 250-wide
  // calendar before the screen's right edge at 1024.
  MoveWindow(w, 900, 100, true);
  Handle s = newDatePopupState();
  FlushEvents(everyEvent, 0);
  SetMouseState(Point{120, 1000}, true);
  FlushEvents(everyEvent, 0);
  // Releasing at global v 600, below the pop-up, ends with no choice.
  QueueMouseStates({{Point{600, 1000}, false, 1}});
  MenuHandle menu = NewBoundPopup(&DateMenuProc, s);
  EXPECT_EQ(PopUpMenuSelect(menu, 120, 1000, 0), 0);
  DisposeBoundPopup(menu);
  // Local to the window at left 900: the calendar ends 5 pixels left of the click.
  EXPECT_EQ(Date(s).yearListRect.right, 1000 - 5 - 900);
  disposeDatePopupState(s);
}

TEST_F(PopupFixture, TimePickerRowsAndChoices) {
  struct Case {
    const char* what;
    int32_t preset;
    bool twelveHour;
    std::function<std::vector<Point>(const TimePopupState&)> path;
    int16_t ampmRow, hourRow, minuteRow;
    int32_t chosen;
  };
  // Inside the pop-up, below the lists (the time band).
  auto stay = [](const TimePopupState& t) {
    return std::vector<Point>{Point{int16_t(t.minuteRect.bottom + 8), t.minuteRect.left}};
  };
  auto row = [](int col, int r) {
    return [col, r](const TimePopupState& t) {
      const Rect& c = col == 0 ? t.ampmRect : col == 1 ? t.hourRect : t.minuteRect;
      return std::vector<Point>{Mid(ListRow(c, r))};
    };
  };
  const Case cases[] = {
      {"13:47 as it opens", 13 * 3600 + 47 * 60, true, stay, 2, 2, 10, 49500},
      {"to AM", 13 * 3600 + 47 * 60, true, row(0, 1), 1, 2, 10, 3600 + 45 * 60},
      {"12 PM is noon", 13 * 3600, true, row(1, 1), 2, 1, 1, 12 * 3600},
      {"12 AM is midnight", 11 * 3600 + 55 * 60, true, row(1, 1), 1, 1, 12, 55 * 60},
      {"11 PM, 55", 23 * 3600 + 59 * 60, true, stay, 2, 12, 12, 23 * 3600 + 55 * 60},
      {"24-hour: right half is 12..23", 9 * 3600, false,
       [](const TimePopupState& t) {
         return std::vector<Point>{Point{int16_t(t.hourRect.top + 6), int16_t(t.hourRect.left + 45)}};
       },
       0, 13, 1, 12 * 3600},
  };
  for (const Case& c : cases) {
    Handle s = newTimePopupState();
    // Any cycle byte other than 255 turns the block into a 24-hour clock.
    if (!c.twelveHour) DerefHandle(Time(s).intlNumbers)[kTimeCycleOffset] = 0;
    presetTime(s, c.preset);
    ASSERT_FALSE(Pop(&TimeMenuProc, s, {outside}));
    // The preset comes back rounded down to five minutes: 13:47 becomes 13:45.
    EXPECT_EQ(chosenTime(s), c.preset - c.preset % 300) << c.what;  // released outside: unchanged
    EXPECT_TRUE(Pop(&TimeMenuProc, s, c.path(Time(s)))) << c.what;
    EXPECT_EQ(Time(s).ampmRow, c.ampmRow) << c.what;
    EXPECT_EQ(Time(s).hourRow, c.hourRow) << c.what;
    EXPECT_EQ(Time(s).minuteRow, c.minuteRow) << c.what;
    EXPECT_EQ(chosenTime(s), c.chosen) << c.what;
    disposeTimePopupState(s);
  }
}

TEST_F(PopupFixture, OpenTimePickerLooksClassic) {
  TestWorld shot(400, 300);
  SetPort(w);
  Handle s = newTimePopupState();
  presetTime(s, 13 * 3600 + 47 * 60);
  Pop(&TimeMenuProc, s, {Point{60, 30}}, [&] {
    Rect all{0, 0, 300, 400};
    CopyBits(w, shot.w, &all, &all, srcCopy, 0);
  });
  ExpectMatchesGoldenAt(shot.w, GoldenFile("time_picker_open"), "time_picker_open");
  disposeTimePopupState(s);
}

}  // namespace

namespace {

// An area with one column whose array is `cells` (element 0 unused).
struct CellFixture : PopupFixture {
  Handle area = 0;
  std::vector<char> cells;
  void Bind(int32_t kind, int elements) {
    // One column's worth of area block, locked so that A()'s pointer survives the pop-up's
    // allocations.
    area = NewHandleClear(AreaBlockSize(1));
    HLock(area);
    AreaRecord* a = reinterpret_cast<AreaRecord*>(DerefHandle(area));
    // A length-prefixed name of 4 characters.
    InitAreaRecord(a, reinterpret_cast<const unsigned char*>("\x04Grid"));
    a->columnCount = 1;
    // One element more than asked for, because element 0 is never used.
    cells.assign(size_t(hostbridge::ElementBytesOfKind(kind) * (elements + 1)), 0);
    ColumnArrays(a)[0] = ColumnArray{cells.data(), kind, 0, int32_t(cells.size())};
  }
  AreaRecord* A() { return reinterpret_cast<AreaRecord*>(DerefHandle(area)); }
  void TearDown() override {
    if (area) DisposeHandle(area);
    PopupFixture::TearDown();
  }
  // Presses at `press`, goes to a local point and releases there.
  void Script(Point local) {
    FlushEvents(everyEvent, 0);
    SetMouseState(press, true);
    FlushEvents(everyEvent, 0);
    QueueMouseStates({{Global(local), false, 1}});
  }
};

TEST_F(CellFixture, DatePopupWritesTheCellOnlyWhenChosenInside) {
  Bind(kTypeDateArray, 2);
  // Row 1 maps to element 2, so e2 is the cell that row 1 edits.
  char* e2 = cells.data() + 2 * hostbridge::ElementBytesOfKind(kTypeDateArray);
  PutField<int16_t>(e2, 0, 31), PutField<int16_t>(e2, 2, 1), PutField<int16_t>(e2, 4, 2024);
  Script(outside);
  EXPECT_FALSE(RunDatePopup(A(), 1, 0, press));  // row 1 is element 2
  EXPECT_EQ(GetField<int16_t>(e2, 0), 31);
  // The calendar's menu rectangle is (25, 25)-(169, 275) locally; a point in
  // its band releases inside without changing the date.
  Script(Point{32, 60});
  EXPECT_TRUE(RunDatePopup(A(), 1, 0, press));
  EXPECT_EQ(GetField<int16_t>(e2, 0), 31);
  EXPECT_EQ(GetField<int16_t>(e2, 2), 1);
  EXPECT_EQ(GetField<int16_t>(e2, 4), 2024);
  // Row 5 would be element 6, past the two elements bound, so nothing is written.
  EXPECT_FALSE(RunDatePopup(A(), 5, 0, press));  // no such row
  EXPECT_FALSE(RunTimePopup(A(), 1, 0, press));  // not a time column
  // After every run, no menu with the pop-up's id is left installed.
  EXPECT_EQ(GetMenuHandle(kDateTimePopupMenuId), 0u);
}

TEST_F(CellFixture, TimePopupWritesFiveMinuteSteps) {
  Bind(kTypeLongintArray, 1);
  // Longint elements are 4 bytes each, so element 1 starts at offset 4.
  char* e1 = cells.data() + 4;
  PutField<int32_t>(e1, 0, 13 * 3600 + 47 * 60);
  Script(outside);
  EXPECT_FALSE(RunTimePopup(A(), 0, 0, press));
  EXPECT_EQ(GetField<int32_t>(e1, 0), 13 * 3600 + 47 * 60);
  // Local v 175 lies in the time band, inside the picker's 160-pixel height that starts at 25.
  Script(Point{int16_t(25 + 150), 60});  // the time band
  EXPECT_TRUE(RunTimePopup(A(), 0, 0, press));
  // 13:47 is written back as 13:45, which is 49500 seconds.
  EXPECT_EQ(GetField<int32_t>(e1, 0), 49500);
}

}  // namespace
