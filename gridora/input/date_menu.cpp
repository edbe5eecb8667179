// The calendar pop-up: its state and its menu definition procedure.
#include <algorithm>
#include <cstring>

#include "gridora/input/date_time_popups.h"
#include "gridora/input/popup_frame.h"
#include "platform/events/events.h"

namespace gridora {
namespace {

// Each name takes a 16-byte slot: a length byte, then at most 15 characters.
constexpr int kNameBytes = 16;
const char* const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Name n (0-based) of the international date block: weekdays 0..6, months
// 7..18.
std::string IntlName(Handle intl, int n) {
  // Returns an empty name when there is no block or the block is too short to hold slot n; slot 18
  // (December), for example, needs 19 × 16 = 304 bytes.
  if (!intl || GetHandleSize(intl) < (n + 1) * kNameBytes) return "";
  const unsigned char* p = reinterpret_cast<unsigned char*>(DerefHandle(intl)) + n * kNameBytes;
  // The length byte is capped at 15, so reading never runs past the slot.
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<int>(p[0], kNameBytes - 1));
}

// The pointer points into a relocatable block, so it holds only as long as the block does not
// move.
DatePopupState* St(Handle state) { return reinterpret_cast<DatePopupState*>(DerefHandle(state)); }

// The date in the abbreviated form: "Tue, Dec 15, 2026" (month and year
// alone when no day is chosen).
std::string AbbreviatedDate(const DatePopupState& s) {
  // Month m is slot 7 + m - 1, so December (12) is slot 18, cut to its first three letters.
  std::string month = IntlName(s.intlDates, 7 + s.month - 1).substr(0, 3);
  if (s.day == 0) return month + " " + std::to_string(s.year);
  DateTimeRec d;
  d.year = s.year, d.month = s.month, d.day = s.day;
  // NormalizeDate supplies dayOfWeek, which is read as slot dayOfWeek - 1 of the weekday names.
  NormalizeDate(&d);
  return IntlName(s.intlDates, d.dayOfWeek - 1).substr(0, 3) + ", " + month + " " + std::to_string(s.day) + ", " +
         std::to_string(s.year);
}

// The click handlers below assume 12-pixel rows counted from 1 at the list's top.
Rect YearRow(const DatePopupState& s, int row) { return ListRow(s.yearListRect, row); }
Rect MonthRow(const DatePopupState& s, int row) { return ListRow(s.monthListRect, row); }

// The band is 16 pixels high, sits in the 18 pixels above the day grid and is as wide as the grid.
void DrawDateBand(const DatePopupState& s) {
  Rect band{int16_t(s.yearListRect.top + 2), s.dayGridRect.left, int16_t(s.yearListRect.top + 18),
            s.dayGridRect.right};
  EraseRect(&band);
  DrawCentred(AbbreviatedDate(s), band);
}

// Recomputes daysInMonth, draws the grid and records each day's rectangle, which ClickDayGrid
// hit-tests later; any change of month or year must come through here.
void DrawDayGrid(DatePopupState& s) {
  s.daysInMonth = DaysInMonth(s.month, s.year);
  EraseRect(&s.dayGridRect);
  int16_t w = int16_t((s.dayGridRect.right - s.dayGridRect.left) / 7);
  auto cell = [&](int n) {
    // Cell n is column n % 7 and row n / 7 of 18-pixel rows; row 0 holds the weekday initials.
    int16_t left = int16_t(s.dayGridRect.left + (n % 7) * w), top = int16_t(s.dayGridRect.top + (n / 7) * 18);
    return Rect{top, left, int16_t(top + 18), int16_t(left + w)};
  };
  for (int n = 0; n < 7; ++n) DrawCentred(IntlName(s.intlDates, n).substr(0, 1), cell(n));
  DateTimeRec first;
  first.year = s.year, first.month = s.month, first.day = 1;
  NormalizeDate(&first);
  for (int d = 1; d <= 31; ++d) {
    if (d > s.daysInMonth) {
      // Days past the month's end get an empty rectangle, so no stale cell from a longer month
      // stays behind.
      s.dayCellRect[d - 1] = Rect{};
      continue;
    }
    // Day 1 goes to row 1, column dayOfWeek - 1. For 1 December 2026, a Tuesday, the index is 0 +
    // 3 + 6 = 9, which is column 2. Day 6 lands on index 14, the first column of the next row.
    s.dayCellRect[d - 1] = cell(d - 1 + first.dayOfWeek + 6);
    DrawCentred(std::to_string(d), s.dayCellRect[d - 1]);
  }
  // Keeps the chosen day inside a shorter month: 31 January becomes 28 February in 2023.
  if (s.day > s.daysInMonth) s.day = s.daysInMonth;
  if (s.day) InvertRect(&s.dayCellRect[s.day - 1]);
  DrawDateBand(s);
}

void FillTriangle(int16_t h, int16_t v, bool up) {
  PolyHandle p = OpenPoly();
  // The triangle is 8 pixels wide and 5 high, with its tip toward the arrow's direction.
  int16_t tip = up ? int16_t(v - 3) : int16_t(v + 3), base = up ? int16_t(v + 2) : int16_t(v - 2);
  MoveTo(int16_t(h - 4), base);
  LineTo(h, tip);
  LineTo(int16_t(h + 4), base);
  LineTo(int16_t(h - 4), base);
  ClosePoly();
  PaintPoly(p);
  KillPoly(p);
}

// The year rows 2..11, with the chosen year inverted when it is listed.
void DrawYearRows(const DatePopupState& s) {
  // Ten years are listed from firstListedYear; rows 1 and 12 belong to the arrows.
  for (int row = 2; row <= 11; ++row) {
    Rect r = YearRow(s, row);
    EraseRect(&r);
    std::string y = std::to_string(s.firstListedYear + row - 2);
    FontInfo fi;
    GetFontInfo(&fi);
    MoveTo(int16_t(r.left + 5), int16_t(r.bottom - fi.descent - 1));
    DrawText(y.data(), 0, int16_t(y.size()));
    // The chosen year is inverted only while it is among the ten listed years; scrolling can move
    // it out of view.
    if (s.year == s.firstListedYear + row - 2) InvertRect(&r);
  }
}

void DrawCalendar(DatePopupState& s, const Rect& m) {
  EraseRect(&m);
  // The year column is as wide as four digits plus 10 pixels, at the menu's right edge.
  int16_t yearWidth = int16_t(TextWidth("8888", 0, 4) + 10);
  s.yearListRect = Rect{m.top, int16_t(m.right - yearWidth), m.bottom, m.right};
  // Keeps the chosen year in view while all ten rows stay inside 1904..2039. For 2026 the list
  // starts at 2022 and the year is on row 6; for 1906 it starts at 1904; for 2037 it starts at
  // 2030.
  s.firstListedYear = s.year <= kFirstCalendarYear + 3  ? kFirstCalendarYear
                      : s.year >= kLastCalendarYear - 4 ? int16_t(kLastCalendarYear - 9)
                                                        : int16_t(s.year - 4);
  int16_t mid = int16_t((s.yearListRect.left + s.yearListRect.right) / 2);
  FillTriangle(mid, int16_t(m.top + 6), true);
  // m.top + 12 × 11 + 6 is the middle of row 12, the lower arrow.
  FillTriangle(mid, int16_t(m.top + 12 * 11 + 6), false);
  DrawYearRows(s);
  int16_t monthWidth = 0;
  for (int i = 0; i < 12; ++i) {
    std::string n = IntlName(s.intlDates, 7 + i);
    monthWidth = std::max(monthWidth, TextWidth(n.data(), 0, int16_t(n.size())));
  }
  monthWidth = int16_t(monthWidth + 10);
  s.monthListRect = Rect{m.top, int16_t(s.yearListRect.left - monthWidth), m.bottom, s.yearListRect.left};
  FontInfo fi;
  GetFontInfo(&fi);
  for (int row = 1; row <= 12; ++row) {
    Rect r = MonthRow(s, row);
    std::string n = IntlName(s.intlDates, 7 + row - 1);
    MoveTo(int16_t(r.left + 5), int16_t(r.bottom - fi.descent - 1));
    DrawText(n.data(), 0, int16_t(n.size()));
    if (row == s.month) InvertRect(&r);
  }
  // The grid starts 18 pixels down, leaving room for the date band, and ends at the month list.
  s.dayGridRect = Rect{int16_t(m.top + 18), m.left, int16_t(m.bottom - 1), s.monthListRect.left};
  DrawDayGrid(s);
}

void ClickYearList(DatePopupState& s, Point pt) {
  // A point at the list's top gives row 1; top + 12 gives row 2.
  int row = (pt.v - s.yearListRect.top + 12) / 12;
  // The chosen year's row, which lies outside 2..11 when the list has been scrolled past it.
  int current = s.year - s.firstListedYear + 2;
  if (row >= 2 && row <= 11) {
    if (row == current) return;
    if (current >= 2 && current <= 11) {
      Rect old = YearRow(s, current);
      InvertRect(&old);
    }
    Rect now = YearRow(s, row);
    InvertRect(&now);
    // A new year can change February's length and each month's first weekday, so the grid is
    // redrawn.
    s.year = int16_t(s.firstListedYear + row - 2);
    DrawDayGrid(s);
    return;
  }
  // The arrows scroll one year at a time, at most once every 6 ticks.
  bool back = row == 1 && s.firstListedYear > kFirstCalendarYear;
  // Forward scrolling stops once the last listed year (first + 9) reaches 2039.
  bool forward = row == 12 && s.firstListedYear < kLastCalendarYear - 9;
  uint32_t now = TickCount();
  // The stamp moves only when a step is taken, so holding an arrow steps at 6, 12, … ticks after
  // it.
  if ((!back && !forward) || now - s.lastScrollTick <= 5) return;
  s.firstListedYear = int16_t(s.firstListedYear + (back ? -1 : 1));
  DrawYearRows(s);
  s.lastScrollTick = now;
}

void ClickMonthList(DatePopupState& s, Point pt) {
  int row = (pt.v - s.monthListRect.top + 12) / 12;
  // Rows 1..12 are months 1..12 directly; a click on the current month does nothing.
  if (row < 1 || row > 12 || row == s.month) return;
  Rect old = MonthRow(s, s.month), now = MonthRow(s, row);
  InvertRect(&old);
  InvertRect(&now);
  s.month = int16_t(row);
  DrawDayGrid(s);
}

void ClickDayGrid(DatePopupState& s, Point pt) {
  // Only cells of the current month are hit-tested. A day change redraws just the band, not the
  // grid.
  for (int d = 1; d <= s.daysInMonth; ++d) {
    if (!PtInRect(pt, &s.dayCellRect[d - 1])) continue;
    if (d == s.day) return;
    if (s.day) InvertRect(&s.dayCellRect[s.day - 1]);
    InvertRect(&s.dayCellRect[d - 1]);
    s.day = int16_t(d);
    DrawDateBand(s);
    return;
  }
}

}  // namespace

int16_t DaysInMonth(int16_t month, int16_t year) {
  static const int16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gives 31.
  if (month < 1 || month > 12) return 31;
  // Every fourth year is a leap year except centuries not divisible by 400: 1900 has 28 days in
  // February, 2000 has 29.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

Handle NewIntlDates() {
  // Holds 19 slots (7 weekdays, then 12 months) in the layout IntlName reads.
  Handle h = NewHandleClear(19 * kNameBytes);
  if (!h) return 0;
  unsigned char* p = reinterpret_cast<unsigned char*>(DerefHandle(h));
  for (int n = 0; n < 19; ++n) {
    const char* name = n < 7 ? kWeekdays[n] : kMonths[n - 7];
    size_t len = std::min<size_t>(std::strlen(name), kNameBytes - 1);
    p[n * kNameBytes] = uint8_t(len);
    std::memcpy(p + n * kNameBytes + 1, name, len);
  }
  return h;
}

// Opens on today's date from the clock. intlDates may be 0 if its allocation failed; IntlName then
// yields empty names.
Handle newDatePopupState() {
  Handle h = NewHandleClear(sizeof(DatePopupState));
  if (!h) return 0;
  uint32_t secs = 0;
  GetDateTime(&secs);
  DateTimeRec now;
  SecondsToDate(secs, &now);
  Handle intl = NewIntlDates();
  DatePopupState* s = St(h);
  s->day = now.day, s->month = now.month, s->year = now.year;
  s->intlDates = intl;
  s->daysInMonth = DaysInMonth(now.month, now.year);
  // The first arrow step waits at least 6 ticks after the state is made.
  s->lastScrollTick = TickCount();
  return h;
}

void presetDate(Handle state, PopupDate date) {
  if (!state || date.year < kFirstCalendarYear || date.year > kLastCalendarYear) return;
  // A day of 0 is accepted as "no day chosen". Any rejected date leaves the state on today.
  if (date.month < 1 || date.month > 12 || date.day < 0 || date.day > 31) return;
  DatePopupState* s = St(state);
  s->day = date.day, s->month = date.month, s->year = date.year;
  s->daysInMonth = DaysInMonth(date.month, date.year);
  if (s->day > s->daysInMonth) s->day = s->daysInMonth;
}

PopupDate chosenDate(Handle state) {
  // With no state, the result is an all-zero date.
  if (!state) return {};
  DatePopupState* s = St(state);
  return {s->day, s->month, s->year};
}

void disposeDatePopupState(Handle state) {
  if (!state) return;
  // The state owns its names block, so the two are freed together.
  if (Handle intl = St(state)->intlDates) DisposeHandle(intl);
  DisposeHandle(state);
}

void DateMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point hitPt, int16_t* whichItem) {
  Handle state = BoundPopupState(menu);
  if (!state || !menuRect) return;
  PopupMessageFrame frame(state);
  DatePopupState& s = *St(state);
  switch (message) {
    // Drawing also lays out every rectangle the click handlers use; until the first draw they are
    // all zero.
    case mDrawMsg: DrawCalendar(s, *menuRect); break;
    case mChooseMsg:
      if (PtInRect(hitPt, &s.yearListRect)) ClickYearList(s, hitPt);
      else if (PtInRect(hitPt, &s.monthListRect)) ClickMonthList(s, hitPt);
      else if (PtInRect(hitPt, &s.dayGridRect)) ClickDayGrid(s, hitPt);
      // Any release inside the menu reports item 1, even one in the band that changes nothing;
      // ChooseDate treats item 1 as "released inside".
      if (whichItem) *whichItem = PtInRect(hitPt, menuRect) ? 1 : 0;
      break;
    case mSizeMsg:
      SetMenuWidth(menu, kCalendarWidth);
      SetMenuHeight(menu, kCalendarHeight);
      break;
    case mPopUpMsg: PlacePopUp(hitPt, kCalendarWidth, kCalendarHeight, menuRect); break;
    default: break;
  }
}

}  // namespace gridora
