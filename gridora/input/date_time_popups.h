// Date and time pop-ups: a calendar (year list, month list, month grid of
// days) and a time picker (AM/PM, hour and minute lists), drawn and tracked by
// two menu definition procedures that the platform's menu manager calls
// while the pop-up is open. Each keeps the user's choice in a pop-up state
// block, which the cell's entry reads after the menu closes.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "platform/events/datetime.h"
#include "platform/menus/menus.h"

namespace gridora {

// Menu id of the pop-up; the menu is deleted after use.
constexpr int16_t kDateTimePopupMenuId = 24876;
// Sizes of the two pop-ups.
constexpr int16_t kCalendarWidth = 250, kCalendarHeight = 144;
constexpr int16_t kTimePickerWidth = 90, kTimePickerHeight = 160;
// Years the calendar lists.
constexpr int16_t kFirstCalendarYear = 1904, kLastCalendarYear = 2039;

struct PopupDate {
  int16_t day = 0, month = 0, year = 0;
};

// The date pop-up's state (a relocatable block, locked while a message is
// handled). The rectangles are set when the pop-up is drawn.
struct DatePopupState {
  int16_t day;    // 0 = none
  int16_t month;  // 1..12
  int16_t year;
  Handle intlDates;  // weekday names (7 x 16 bytes, Sunday first), then month names (12 x 16)
  int16_t firstListedYear;
  int16_t daysInMonth;
  Rect yearListRect, monthListRect, dayGridRect;
  Rect dayCellRect[31];
  uint32_t lastScrollTick;
};

// The time pop-up's state.
struct TimePopupState {
  DateTimeRec time;
  Handle intlNumbers;  // byte 10: time cycle (255 = 12-hour); 12 and 16: AM and PM suffixes
  unsigned char amText[5], pmText[5];
  int16_t ampmRow;  // 1 = AM, 2 = PM, 0 on a 24-hour clock
  int16_t hourRow, minuteRow;
  Rect ampmRect, hourRect, minuteRect;
};

// Offsets in the international number and time block.
constexpr int kTimeCycleOffset = 10, kMorningOffset = 12, kEveningOffset = 16, kIntlNumbersSize = 20;
constexpr uint8_t kTwelveHourCycle = 255;

// The international blocks (the plug-in's own English names and a 12-hour
// clock); the caller owns them.
Handle NewIntlDates();
Handle NewIntlNumbers();

Handle newDatePopupState();
// Takes the date only when its year lies in 1904..2039.
void presetDate(Handle state, PopupDate date);
PopupDate chosenDate(Handle state);
void disposeDatePopupState(Handle state);

Handle newTimePopupState();
// Seconds since midnight (values outside one day are ignored).
void presetTime(Handle state, int32_t seconds);
// Seconds since midnight, rounded down to five minutes.
int32_t chosenTime(Handle state);
void disposeTimePopupState(Handle state);

// Days of a month by the Gregorian rules.
int16_t DaysInMonth(int16_t month, int16_t year);

// The definition procedures (the module exports them as DateMenuDef and
// TimeMenuDef).
void DateMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point hitPt, int16_t* whichItem);
void TimeMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point hitPt, int16_t* whichItem);

// A pop-up menu bound to a definition procedure and a state: the 10-byte
// definition block {0x4EF9, procedure token, state handle}. Dispose of it
// with DisposeBoundPopup.
MenuHandle NewBoundPopup(MenuDefProcPtr proc, Handle state);
void DisposeBoundPopup(MenuHandle menu);
// The state handle a bound menu's definition block names (0 when none).
Handle BoundPopupState(MenuHandle menu);

// Opens the calendar (time picker) at a global point, preset with *date
// (*seconds), and stores the choice there when the user releases inside the
// pop-up; false (nothing stored) otherwise.
bool ChooseDate(PopupDate* date, Point globalWhere);
bool ChooseTime(int32_t* seconds, Point globalWhere);

// Opens the calendar (time picker) for the cell at row, column (rows
// counted as painting counts them: array element row + 1) at a global
// point, with the cell's date (time) preset, and writes
// the choice back into the column's array when the user releases inside the
// pop-up. The cell's date must be a date array element, its time a longint
// element of seconds. Needs the column arrays locked (LockColumnArrays). Returns true
// when the cell's value was written; a release outside, a cell of another
// kind or a row outside the array changes nothing.
bool RunDatePopup(AreaRecord* a, int row, int column, Point globalWhere);
bool RunTimePopup(AreaRecord* a, int row, int column, Point globalWhere);

}  // namespace gridora
