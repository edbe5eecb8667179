// Date and time: seconds since midnight, 1 January 1904, local time, as an
// unsigned 32-bit count (so the range ends on 6 February 2040, 06:28:15).
#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/mactypes.h"

struct DateTimeRec {
  int16_t year = 1904;
  int16_t month = 1;      // 1..12
  int16_t day = 1;        // 1..31
  int16_t hour = 0;       // 0..23
  int16_t minute = 0;     // 0..59
  int16_t second = 0;     // 0..59
  int16_t dayOfWeek = 6;  // 1 = Sunday .. 7 = Saturday
};

// Current local date and time in seconds since 1904 (or the fixed value
// tests set).
void GetDateTime(uint32_t* secs);
// Fixes "now" for tests; std::nullopt returns to the system clock.
void SetFixedDateTime(std::optional<uint32_t> secs);

// Calendar fields of a seconds value (proleptic Gregorian, no time zone).
void SecondsToDate(uint32_t secs, DateTimeRec* d);
// Seconds of a record. Out-of-range fields are carried into the next larger
// ones the way the toolbox does it (month 13 is January of the next year,
// day 0 the last day of the previous month, minute 75 is 1 h 15 min, negative
// values borrow), dayOfWeek is ignored; the result wraps modulo 2^32.
void DateToSeconds(const DateTimeRec* d, uint32_t* secs);
// Normalises the record's fields in place and fills dayOfWeek.
void NormalizeDate(DateTimeRec* d);

// Offset of local time from UTC in seconds, at the given UTC instant (Unix
// seconds), from the process's time zone.
int32_t LocalOffsetSeconds(int64_t unixSeconds);

// Unix time (seconds since 1970-01-01 UTC) from and to the 1904 local count.
int64_t MacSecondsToUnix(uint32_t macSecs);
uint32_t UnixToMacSeconds(int64_t unixSeconds);

// Seconds between 1904-01-01 and 1970-01-01.
constexpr int64_t kMacToUnixEpochDelta = 2082844800;
