// The time picker pop-up: its state and its menu definition procedure.
#include <algorithm>
#include <cstring>

#include "gridora/input/date_time_popups.h"
#include "gridora/input/popup_frame.h"

namespace gridora {
namespace {

// Reads the state handle's block as a TimePopupState.
TimePopupState* St(Handle state) { return reinterpret_cast<TimePopupState*>(DerefHandle(state)); }

// A 12-hour clock needs a number block of full size whose cycle byte equals kTwelveHourCycle. A
// missing or short block means a 24-hour clock.
bool TwelveHour(const TimePopupState& s) {
  return s.intlNumbers && GetHandleSize(s.intlNumbers) >= kIntlNumbersSize &&
         uint8_t(DerefHandle(s.intlNumbers)[kTimeCycleOffset]) == kTwelveHourCycle;
}

// A suffix of the number block without its zero bytes, as a counted string.
void Suffix(const TimePopupState& s, int offset, unsigned char* out) {
  out[0] = 0;
  // The result stays empty when the number block is missing or short.
  if (!s.intlNumbers || GetHandleSize(s.intlNumbers) < kIntlNumbersSize) return;
  const char* p = DerefHandle(s.intlNumbers) + offset;
  // Copies up to 4 bytes and skips zero bytes, so a two-letter suffix padded with zeros becomes a
  // 2-character counted string.
  for (int i = 0; i < 4; ++i)
    if (p[i]) out[++out[0]] = uint8_t(p[i]);
}

// The first byte is the length, and that many characters follow it.
std::string Counted(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Rows are 1-based. On a 24-hour clock hour 13 gives hourRow 14. On a 12-hour clock hour 13 gives
// ampm row 2 and hourRow 2, which DrawPicker labels 1 because row 1 is labelled 12.
void RowsFromTime(TimePopupState& s) {
  if (!TwelveHour(s)) {
    s.ampmRow = 0;
    s.hourRow = int16_t(s.time.hour + 1);
  } else if (s.time.hour < 12) {
    s.ampmRow = 1;
    s.hourRow = int16_t(s.time.hour + 1);
  } else {
    s.ampmRow = 2;
    s.hourRow = int16_t(s.time.hour - 11);
  }
  // Minutes round down to a multiple of five: 47 gives row 10, which is labelled 45.
  s.minuteRow = int16_t(s.time.minute / 5 + 1);
}

void TimeFromRows(TimePopupState& s) {
  // This reverses RowsFromTime: hourRow 2 with ampm row 2 on a 12-hour clock gives 1 + 12 = 13.
  // The seconds are dropped.
  s.time.hour = int16_t(s.hourRow - 1 + (TwelveHour(s) && s.ampmRow == 2 ? 12 : 0));
  s.time.minute = int16_t(s.minuteRow * 5 - 5);
  s.time.second = 0;
}

// The time without seconds: "1:45 PM" on a 12-hour clock, "13:45" else.
std::string TimeText(const TimePopupState& s) {
  std::string mm = (s.time.minute < 10 ? "0" : "") + std::to_string(s.time.minute);
  if (!TwelveHour(s)) return std::to_string(s.time.hour) + ":" + mm;
  // Hours 0 and 12 both show as 12; hour 0 takes the morning suffix.
  int h = s.time.hour % 12 == 0 ? 12 : s.time.hour % 12;
  return std::to_string(h) + ":" + mm + " " + Counted(s.time.hour < 12 ? s.amText : s.pmText);
}

Rect HourRowRect(const TimePopupState& s, int row) {
  // A 24-hour clock splits the hours into two 30-pixel columns: rows 1 to 12 on the left, and rows
  // 13 to 24 at the same heights on the right.
  if (TwelveHour(s) || row <= 12) {
    Rect col = s.hourRect;
    if (!TwelveHour(s)) col.right = int16_t(col.left + 30);
    return ListRow(col, row);
  }
  Rect right = s.hourRect;
  right.left = int16_t(right.left + 30);
  return ListRow(right, row - 12);
}

void InvertRow(const TimePopupState& s, int column, int row) {
  // Row 0 means no choice, as in the am/pm column of a 24-hour clock, so nothing is inverted.
  if (row <= 0) return;
  Rect r = column == 0 ? ListRow(s.ampmRect, row) : column == 1 ? HourRowRect(s, row) : ListRow(s.minuteRect, row);
  InvertRect(&r);
}

void DrawTimeBand(const TimePopupState& s) {
  // The band is 12 pixels high and sits 2 pixels below the lists. It starts at the am/pm column
  // when that has width, and at the hour column otherwise.
  Rect band{int16_t(s.minuteRect.bottom + 2), s.ampmRect.left, int16_t(s.minuteRect.bottom + 14), s.minuteRect.right};
  band.left = s.ampmRect.right > s.ampmRect.left ? s.ampmRect.left : s.hourRect.left;
  EraseRect(&band);
  DrawCentred(TimeText(s), band);
}

// Rebuilds every column's rect on each draw and stores them in the state. ClickPicker and
// InvertRow use the rects from the last draw.
void DrawPicker(TimePopupState& s, const Rect& m) {
  EraseRect(&m);
  bool twelve = TwelveHour(s);
  if (twelve) {
    // The suffix labels are filled from the number block only while they are empty, so it is read
    // once.
    if (s.amText[0] == 0) Suffix(s, kMorningOffset, s.amText);
    if (s.pmText[0] == 0) Suffix(s, kEveningOffset, s.pmText);
    s.ampmRect = Rect{m.top, m.left, int16_t(m.top + 24), int16_t(m.left + 30)};
    s.hourRect = Rect{m.top, int16_t(m.left + 30), int16_t(m.top + 144), int16_t(m.left + 60)};
    DrawCentred(Counted(s.amText), ListRow(s.ampmRect, 1));
    DrawCentred(Counted(s.pmText), ListRow(s.ampmRect, 2));
    for (int row = 1; row <= 12; ++row) DrawCentred(std::to_string(row == 1 ? 12 : row - 1), HourRowRect(s, row));
  } else {
    // An empty am/pm rect, so no click ever lands in it.
    s.ampmRect = Rect{m.top, m.left, m.top, m.left};
    s.hourRect = Rect{m.top, m.left, int16_t(m.top + 144), int16_t(m.left + 60)};
    for (int row = 1; row <= 24; ++row) DrawCentred(std::to_string(row - 1), HourRowRect(s, row));
  }
  // The minutes take whatever width is left to the right of the hours.
  s.minuteRect = Rect{m.top, s.hourRect.right, int16_t(m.top + 144), m.right};
  for (int row = 1; row <= 12; ++row) DrawCentred(std::to_string((row - 1) * 5), ListRow(s.minuteRect, row));
  InvertRow(s, 0, s.ampmRow);
  InvertRow(s, 1, s.hourRow);
  InvertRow(s, 2, s.minuteRow);
  // The separator sits at 144 pixels, which is 12 rows of 12 pixels.
  MoveTo(m.left, int16_t(m.top + 144));
  LineTo(int16_t(m.right - 1), int16_t(m.top + 144));
  DrawTimeBand(s);
}

// A click in one of the columns: the row under it becomes that column's
// choice.
void ClickPicker(TimePopupState& s, Point pt) {
  // Every column shares the same top. A point 25 pixels below it gives (25 + 12) / 12 = 3, the
  // third row.
  int row = (pt.v - s.hourRect.top + 12) / 12;
  int column = -1, rows = 12;
  int16_t* chosen = nullptr;
  if (PtInRect(pt, &s.ampmRect)) {
    column = 0, rows = 2, chosen = &s.ampmRow;
  } else if (PtInRect(pt, &s.hourRect)) {
    column = 1, chosen = &s.hourRow;
    // The right half of a 24-hour hour column holds rows 13 to 24, which are hours 12 to 23.
    if (!TwelveHour(s) && pt.h >= s.hourRect.left + 30) row += 12, rows = 24;
  } else if (PtInRect(pt, &s.minuteRect)) {
    column = 2, chosen = &s.minuteRow;
  }
  // Ignores clicks outside the columns, past the column's last row, or on the row already chosen.
  if (!chosen || row < 1 || row > rows || row == *chosen) return;
  // Un-inverts the old choice and inverts the new one, so exactly one row per column stays
  // highlighted.
  InvertRow(s, column, *chosen);
  InvertRow(s, column, row);
  *chosen = int16_t(row);
  TimeFromRows(s);
  DrawTimeBand(s);
}

}  // namespace

// The default number block: a 12-hour cycle with "AM" and "PM" suffixes and every other byte zero.
Handle NewIntlNumbers() {
  Handle h = NewHandleClear(kIntlNumbersSize);
  if (!h) return 0;
  char* p = DerefHandle(h);
  p[kTimeCycleOffset] = char(kTwelveHourCycle);
  std::memcpy(p + kMorningOffset, "AM", 2);
  std::memcpy(p + kEveningOffset, "PM", 2);
  return h;
}

// A new state starts at the current clock time. If the number block cannot be allocated,
// intlNumbers stays null, which TwelveHour reads as a 24-hour clock.
Handle newTimePopupState() {
  Handle h = NewHandleClear(sizeof(TimePopupState));
  if (!h) return 0;
  uint32_t secs = 0;
  GetDateTime(&secs);
  DateTimeRec now;
  SecondsToDate(secs, &now);
  Handle intl = NewIntlNumbers();
  TimePopupState* s = St(h);
  s->time = now;
  s->intlNumbers = intl;
  return h;
}

void presetTime(Handle state, int32_t seconds) {
  // Ignores values outside one day. 3725 seconds gives 1:02:05.
  if (!state || seconds < 0 || seconds >= 24 * 3600) return;
  TimePopupState* s = St(state);
  s->time.hour = int16_t(seconds / 3600);
  s->time.minute = int16_t(seconds % 3600 / 60);
  s->time.second = int16_t(seconds % 60);
}

int32_t chosenTime(Handle state) {
  if (!state) return 0;
  const TimePopupState* s = St(state);
  // Drops seconds and rounds down to five minutes. 13:47 gives 49620 - 49620 % 300 = 49500, which
  // is 13:45.
  int32_t t = s->time.minute * 60 + s->time.hour * 3600;
  return t - t % 300;
}

void disposeTimePopupState(Handle state) {
  if (!state) return;
  // The number block belongs to the state, so it is freed before the state itself.
  if (Handle intl = St(state)->intlNumbers) DisposeHandle(intl);
  DisposeHandle(state);
}

void TimeMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point hitPt, int16_t* whichItem) {
  Handle state = BoundPopupState(menu);
  if (!state || !menuRect) return;
  // For the whole message the frame keeps the state locked and the drawing font set. Its
  // destructor restores both when the procedure returns.
  PopupMessageFrame frame(state);
  TimePopupState& s = *St(state);
  switch (message) {
    case mDrawMsg:
      // Rows are rebuilt from the stored time on each draw, so a time set through presetTime shows
      // when the menu opens.
      RowsFromTime(s);
      DrawPicker(s, *menuRect);
      break;
    case mChooseMsg:
      ClickPicker(s, hitPt);
      // Any point inside the menu reports item 1, so the menu counts as chosen. A point outside
      // reports 0.
      if (whichItem) *whichItem = PtInRect(hitPt, menuRect) ? 1 : 0;
      break;
    case mSizeMsg:
      SetMenuWidth(menu, kTimePickerWidth);
      SetMenuHeight(menu, kTimePickerHeight);
      break;
    case mPopUpMsg: PlacePopUp(hitPt, kTimePickerWidth, kTimePickerHeight, menuRect); break;
    default: break;
  }
}

}  // namespace gridora
