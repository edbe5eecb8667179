// RFC 822 date texts, the host's dates and times, and a count of seconds.
//
// Seconds are the platform's count: unsigned 32-bit seconds since midnight,
// 1 January 1904 (wrapping as the platform's count does).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wst {

struct CalendarDate {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int32_t dayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
};
// The platform's calendar conversions; out-of-range fields carry over
// (month 0 is December of the year before).
uint32_t CalendarToSeconds(const CalendarDate& d);
CalendarDate SecondsToCalendar(uint32_t seconds);

// Local offset from GMT in seconds (standard time: daylight saving is not
// applied). Tests may fix it.
int32_t ZoneOffset();
void SetZoneOffsetForTesting(std::optional<int32_t> offset);

std::string SecondsToRfc822(uint32_t seconds, int32_t zoneMode);
uint32_t DateTimeToSeconds(int16_t day, int16_t month, int16_t year, int32_t time, int32_t zoneMode);
uint32_t Rfc822ToSeconds(std::string_view text, int32_t mode);
void SecondsToDateTime(uint32_t seconds, int32_t zoneMode, int16_t& day, int16_t& month, int16_t& year,
                       int32_t& time);

}  // namespace wst
