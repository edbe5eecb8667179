/*
 * Converts between the platform's seconds count, calendar dates, the host's day, month, year and
 * time-of-day values, and RFC 822 date texts. CalendarToSeconds and SecondsToCalendar wrap the
 * platform's DateToSeconds and SecondsToDate, and every other conversion goes through them.
 * ZoneOffset supplies the local offset; SetZoneOffsetForTesting fixes it for the whole process
 * until it is reset with nullopt. The zoneMode or mode argument of each call decides whether that
 * offset is applied.
 */
#include "WST/codecs/rfc822.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/events/datetime.h"

namespace wst {
namespace {

// When set, ZoneOffset returns this instead of asking the host; one value is shared by every
// caller in the process.
std::optional<int32_t> gZoneOverride;

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Reads the text at fixed positions; what lies beyond the end reads as 0.
struct Reader {
  std::string_view s;
  char at(size_t i) const { return i < s.size() ? s[i] : '\0'; }
  int digit(size_t i) const {
    const char c = at(i);
    return c >= '0' && c <= '9' ? c - '0' : 0;
  }
  int number(size_t i, int count) const {
    int v = 0;
    for (int k = 0; k < count; ++k) v = v * 10 + digit(i + size_t(k));
    return v;
  }
  void drop(size_t n) { s.remove_prefix(std::min(n, s.size())); }
};

// Only ASCII letters are folded, by subtracting 32; texts of different lengths never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

uint32_t CalendarToSeconds(const CalendarDate& d) {
  DateTimeRec r;
  r.year = int16_t(d.year);
  r.month = int16_t(d.month);
  r.day = int16_t(d.day);
  r.hour = int16_t(d.hour);
  r.minute = int16_t(d.minute);
  r.second = int16_t(d.second);
  uint32_t secs = 0;
  DateToSeconds(&r, &secs);
  return secs;
}

CalendarDate SecondsToCalendar(uint32_t seconds) {
  DateTimeRec r;
  SecondsToDate(seconds, &r);
  return CalendarDate{r.year, r.month, r.day, r.hour, r.minute, r.second, r.dayOfWeek};
}

// tzset fills timezone with seconds west of GMT, so negating it gives seconds east: a timezone of
// 18000 becomes -18000.
int32_t ZoneOffset() {
  if (gZoneOverride) return *gZoneOverride;
  tzset();
  return int32_t(-timezone);
}

void SetZoneOffsetForTesting(std::optional<int32_t> offset) { gZoneOverride = offset; }

// Mode 0 moves the time to local and prints its offset; any other mode prints the seconds
// unchanged and always ends in GMT, as mode 0 also does when the offset is 0. For an offset of
// -18000, a is 18000, giving 5 hours and 0 minutes: " -0500".
std::string SecondsToRfc822(uint32_t seconds, int32_t zoneMode) {
  int32_t offset = 0;
  if (zoneMode == 0) {
    offset = ZoneOffset();
    seconds += uint32_t(offset);
  }
  const CalendarDate d = SecondsToCalendar(seconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d", kDays[(d.dayOfWeek - 1) % 7], d.day,
                kMonths[(d.month - 1) % 12], d.year, d.hour, d.minute, d.second);
  std::string out = buf;
  if (offset == 0) {
    out += " GMT";
  } else {
    const int32_t a = offset < 0 ? -offset : offset;
    std::snprintf(buf, sizeof buf, " %c%02d%02d", offset > 0 ? '+' : '-', a / 3600 % 100, a % 3600 / 60);
    out += buf;
  }
  return out;
}

// time is seconds since midnight: 32400 gives 09:00:00. Mode 1 treats the date as local and
// subtracts the offset to reach GMT.
uint32_t DateTimeToSeconds(int16_t day, int16_t month, int16_t year, int32_t time, int32_t zoneMode) {
  CalendarDate d;
  d.day = day;
  d.month = month;
  d.year = year;
  d.hour = time % 86400 / 3600;
  d.minute = time % 3600 / 60;
  d.second = time % 60;
  uint32_t s = CalendarToSeconds(d);
  if (zoneMode == 1) s -= uint32_t(ZoneOffset());
  return s;
}

void SecondsToDateTime(uint32_t seconds, int32_t zoneMode, int16_t& day, int16_t& month, int16_t& year,
                       int32_t& time) {
  // Every mode except 1 adds the offset, so mode 1 does not undo DateTimeToSeconds' mode 1 shift.
  if (zoneMode != 1) seconds += uint32_t(ZoneOffset());
  const CalendarDate d = SecondsToCalendar(seconds);
  day = int16_t(d.day);
  month = int16_t(d.month);
  year = int16_t(d.year);
  time = d.hour * 3600 + d.minute * 60 + d.second;
}

uint32_t Rfc822ToSeconds(std::string_view text, int32_t mode) {
  CalendarDate d;
  Reader r{text};
  if (mode == 1) {
    // Mode 1 reads YYMMDDhhmmss; two-digit years above 39 fall in the 1900s, so "39" gives 2039
    // and "40" gives 1940.
    const int yy = r.number(0, 2);
    d.year = yy > 39 ? 1900 + yy : 2000 + yy;
    d.month = r.number(2, 2);
    d.day = r.number(4, 2);
    d.hour = r.number(6, 2);
    d.minute = r.number(8, 2);
    d.second = r.number(10, 2);
    uint32_t s = CalendarToSeconds(d);
    // Only a text of exactly 12 characters is local time; one with a trailing character such as
    // "Z" is taken as GMT.
    if (text.size() == 12) s -= uint32_t(ZoneOffset());
    return s;
  }
  while (!r.s.empty() && !(r.s[0] >= '0' && r.s[0] <= '9')) r.drop(1);
  if (r.s.empty()) return 0;
  // Two-digit day "05 " drops three characters, one-digit "5 " drops two.
  if (r.at(1) != ' ') {
    d.day = r.number(0, 2);
    r.drop(3);
  } else {
    d.day = r.number(0, 1);
    r.drop(2);
  }
  const std::string_view mon = r.s.substr(0, std::min<size_t>(3, r.s.size()));
  for (int m = 0; m < 12; ++m)
    if (EqualsIgnoringCase(mon, kMonths[m])) d.month = m + 1;
  r.drop(4);
  // A space at index 2 marks a two-digit year taken as 19xx. Trace "98 09:03 EST": year 1998, then
  // hour 9, minute 3, no seconds, leaving "EST".
  if (r.at(2) == ' ') {
    d.year = 1900 + r.number(0, 2);
    r.drop(3);
  } else {
    d.year = r.number(0, 4);
    r.drop(5);
  }
  d.hour = r.number(0, 2);
  r.drop(3);
  d.minute = r.number(0, 2);
  r.drop(2);
  if (r.at(0) == ':') {
    d.second = r.number(1, 2);
    r.drop(4);
  } else {
    r.drop(1);
  }
  int64_t correction = 0;
  if (r.at(0) == '+' || r.at(0) == '-') {
    const int64_t amount = int64_t(r.number(1, 2)) * 3600 + int64_t(r.number(3, 2)) * 60;
    // A "+hhmm" zone is ahead of GMT, so it is subtracted: "+0100" gives -3600.
    correction = r.at(0) == '+' ? -amount : amount;
  } else {
    static constexpr struct {
      const char* name;
      int32_t seconds;
    } kZones[] = {{"EDT", 14400}, {"EST", 18000}, {"CDT", 18000}, {"CST", 21600},
                  {"MDT", 21600}, {"MST", 25200}, {"PDT", 25200}, {"PST", 28800}};
    // The remaining text must equal the name exactly; unlisted names, "GMT" included, add nothing.
    for (const auto& z : kZones)
      if (r.s == z.name) correction = z.seconds;
  }
  // The uint64_t cast lets a negative correction wrap, which subtracts it modulo 2^32.
  return CalendarToSeconds(d) + uint32_t(uint64_t(correction));
}

}  // namespace wst
