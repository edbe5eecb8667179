// Seconds since 1904 and calendar records, with the toolbox's carrying of
// out-of-range fields.
#include "platform/events/datetime.h"

#include <ctime>

namespace {

// A fixed current time set by SetFixedDateTime; while it holds a value GetDateTime returns it
// instead of the clock.
std::optional<uint32_t>& fixedNow() {
  static std::optional<uint32_t> v;
  return v;
}

// Division rounding toward minus infinity: floorDiv(-1, 86400) is -1 where plain division gives 0,
// so negative seconds land on the previous day.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (the
// well-known civil-days algorithm).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counting years from March puts the leap day last, so January and February belong to the
  // previous year.
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kDays1904 = daysFromCivil(1904, 1, 1);

// Seconds since 1904 of a record, in 64 bits, carrying every field.
int64_t recordSeconds(const DateTimeRec& r) {
  // Folding months into years first carries month overflow: year 2000 month 13 gives 24012 months,
  // year 2001 month 1; month 0 gives year 1999 month 12.
  int64_t months = int64_t(r.year) * 12 + (int64_t(r.month) - 1);
  int64_t y = floorDiv(months, 12);
  int64_t m = months - y * 12 + 1;
  // The day is added as an offset from the 1st, so day 0 is the last day of the previous month and
  // day 32 runs into the next.
  int64_t days = daysFromCivil(y, m, 1) + (int64_t(r.day) - 1) - kDays1904;
  return days * 86400 + int64_t(r.hour) * 3600 + int64_t(r.minute) * 60 + int64_t(r.second);
}

void fillRecord(int64_t secs, DateTimeRec* d) {
  // Floored so rest stays in 0..86399 even for the negative totals NormalizeDate can pass.
  int64_t days = floorDiv(secs, 86400);
  int64_t rest = secs - days * 86400;
  int64_t y, m, dd;
  civilFromDays(days + kDays1904, &y, &m, &dd);
  d->year = int16_t(y);
  d->month = int16_t(m);
  d->day = int16_t(dd);
  d->hour = int16_t(rest / 3600);
  d->minute = int16_t(rest / 60 % 60);
  d->second = int16_t(rest % 60);
  // 1 January 1904 was a Friday (6).
  int64_t dow = (days % 7 + 7) % 7;
  // days 0 gives 6, Friday; days 2, 3 January 1904, gives (2 + 5) % 7 + 1 = 1, Sunday.
  d->dayOfWeek = int16_t((dow + 5) % 7 + 1);
}

}  // namespace

int32_t LocalOffsetSeconds(int64_t unixSeconds) {
  time_t t = time_t(unixSeconds);
  struct tm tmv;
  // A failed conversion counts as an offset of 0.
  if (!localtime_r(&t, &tmv)) return 0;
  return int32_t(tmv.tm_gmtoff);
}

uint32_t UnixToMacSeconds(int64_t unixSeconds) {
  // Local offset first, then the epoch shift; the sum is truncated to 32 bits.
  return uint32_t(unixSeconds + LocalOffsetSeconds(unixSeconds) + kMacToUnixEpochDelta);
}

int64_t MacSecondsToUnix(uint32_t macSecs) {
  int64_t local = int64_t(macSecs) - kMacToUnixEpochDelta;
  // The offset depends on the instant; two passes settle it except inside
  // the hour a clock change skips or repeats.
  int64_t guess = local - LocalOffsetSeconds(local);
  return local - LocalOffsetSeconds(guess);
}

void GetDateTime(uint32_t* secs) {
  if (!secs) return;
  if (fixedNow()) {
    *secs = *fixedNow();
    return;
  }
  *secs = UnixToMacSeconds(int64_t(time(nullptr)));
}

void SetFixedDateTime(std::optional<uint32_t> secs) { fixedNow() = secs; }

void SecondsToDate(uint32_t secs, DateTimeRec* d) {
  if (d) fillRecord(int64_t(secs), d);
}

void DateToSeconds(const DateTimeRec* d, uint32_t* secs) {
  if (!d || !secs) return;
  *secs = uint32_t(uint64_t(recordSeconds(*d)));
}

void NormalizeDate(DateTimeRec* d) {
  if (d) fillRecord(recordSeconds(*d), d);
}
