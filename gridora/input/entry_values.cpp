/*
 * Converts between a cell's element in its column's array and the text a cell entry edits.
 * EntryValueText reads the element by the column's kind and formats it through the host's
 * ValueToText or local time formatting. StoreEntryText parses the text back by the same kind and
 * writes the element. Numbers are read by keeping digits, signs and exponent letters. Dates follow
 * the host's date order, found by formatting a sample date. Times are up to three digit groups.
 */
#include "gridora/input/entry_values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host_arrays.h"
#include "host/host_calls.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// An empty counted string: the host formats values without a display format.
const unsigned char kNoFormat[1] = {0};

// A counted string of at least two characters starting with "&/".
bool IsTimeFormat(ConstStringPtr format) { return format[0] >= 2 && format[1] == '&' && format[2] == '/'; }

// Counted strings: the first byte is the length and the bytes follow.
std::string Counted(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Where day, month and year come in the host's plain date form: their order
// read from a date whose parts differ (31 December 2001).
void HostDateOrder(int* dayAt, int* monthAt, int* yearAt) {
  // The sample is formatted with no format, and each part's position in the result gives its rank.
  unsigned char out[256] = {0};
  int16_t sample[3] = {31, 12, 2001};
  hostbridge::ValueToText(kTypeDate, sample, kNoFormat, 0, out);
  std::string s = Counted(out);
  size_t d = s.find("31"), m = s.find("12"), y = s.find("2001");
  // When the year shows as two digits, the last "01" in the text stands for it.
  if (y == std::string::npos) y = s.rfind("01");
  // When a part cannot be found, month, day, year is assumed.
  if (d == std::string::npos || m == std::string::npos || y == std::string::npos) {
    *monthAt = 0, *dayAt = 1, *yearAt = 2;
    return;
  }
  // Sorting by position gives each part its index. For example, "31.12.2001" gives day 0, month 1,
  // year 2.
  std::vector<std::pair<size_t, int*>> order = {{d, dayAt}, {m, monthAt}, {y, yearAt}};
  std::sort(order.begin(), order.end());
  for (int k = 0; k < 3; ++k) *order[size_t(k)].second = k;
}

// Gregorian leap years: 2000 gives 29 days in February and 1900 gives 28. The month must be 1 to
// 12, which ParseEntryDate checks before calling.
int DaysInMonth(int month, int year) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The sign is shown as a leading "-" on the absolute value. The value is taken in 64 bits so that
// INT32_MIN can be negated. Hours do not wrap: 3725 gives "01:02:05" with seconds and "01:02"
// without.
std::string TimeText(int32_t seconds, bool withSeconds) {
  char buf[40];
  bool negative = seconds < 0;
  int64_t s = negative ? -int64_t(seconds) : seconds;
  if (withSeconds)
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld", negative ? "-" : "", (long long)(s / 3600),
                  (long long)(s / 60 % 60), (long long)(s % 60));
  else
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld", negative ? "-" : "", (long long)(s / 3600),
                  (long long)(s / 60 % 60));
  return buf;
}

// Hours, minutes and seconds separated by anything but digits; 0 when there
// is no digit.
int32_t ParseTime(const std::string& text) {
  // Each digit group fills the next part, up to three. Each part is capped at 1,000,000 so the sum
  // cannot overflow. "1:30" gives 1*3600 + 30*60 = 5400.
  int64_t parts[3] = {0, 0, 0};
  int n = 0;
  bool inNumber = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (!inNumber && n < 3) ++n;
      inNumber = true;
      if (n <= 3) parts[n - 1] = std::min<int64_t>(parts[n - 1] * 10 + (ch - '0'), 1000000);
    } else {
      inNumber = false;
    }
  }
  // Negative only when the first non-space character is '-'.
  bool negative = !text.empty() && text.find_first_not_of(' ') != std::string::npos &&
                  text[text.find_first_not_of(' ')] == '-';
  int64_t s = parts[0] * 3600 + parts[1] * 60 + parts[2];
  s = std::min<int64_t>(s, INT32_MAX);
  return int32_t(negative ? -s : s);
}

}  // namespace

// The decimal character becomes '.', and everything else outside digits, signs and 'E' is dropped,
// including grouping marks. With decimal ',', "1.234,5" becomes "1234.5". strtod then reads the
// longest number at the front, so "12-3" gives 12.
double EntryNumber(const std::string& text, uint8_t decimal) {
  std::string kept;
  for (char ch : text) {
    if (uint8_t(ch) == decimal) kept.push_back('.');
    else if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == 'E' || ch == 'e') kept.push_back(ch);
  }
  if (kept.empty()) return 0;
  return std::strtod(kept.c_str(), nullptr);
}

int16_t EntryInteger(double n) {
  // Held within 64 bits first (a typed "1e20" or "1e999" would not convert),
  // then the low 16 bits, as an integer assignment keeps them.
  constexpr double kLimit = 9223372036854774784.0;  // the largest double below 2^63
  // For example, 70000 keeps its low 16 bits and is stored as 4464.
  return int16_t(int32_t(int64_t(std::clamp(n, -kLimit, kLimit))));
}

// Only space, '/', '-', '.' and ',' may separate the groups; any other character fails. The text
// fails with more than three groups or more than 12 digits, which also keeps the parts within
// long.
bool ParseEntryDate(const std::string& text, int16_t* day, int16_t* month, int16_t* year) {
  long parts[3] = {0, 0, 0};
  int n = 0, digits = 0;
  bool inNumber = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (!inNumber && ++n > 3) return false;
      inNumber = true;
      if (++digits > 12) return false;
      parts[n - 1] = parts[n - 1] * 10 + (ch - '0');
    } else if (ch == ' ' || ch == '/' || ch == '-' || ch == '.' || ch == ',') {
      inNumber = false;
    } else {
      return false;
    }
  }
  // No digits, or every group zero, gives the empty date.
  if (n == 0 || (parts[0] == 0 && parts[1] == 0 && parts[2] == 0)) {
    *day = *month = *year = 0;
    return true;
  }
  if (n != 3) return false;
  int dayAt = 1, monthAt = 0, yearAt = 2;
  HostDateOrder(&dayAt, &monthAt, &yearAt);
  long d = parts[dayAt], m = parts[monthAt], y = parts[yearAt];
  // For example, 49 becomes 2049 and 50 becomes 1950.
  if (y < 100) y += y < 50 ? 2000 : 1900;  // two digits: the nearest century
  if (m < 1 || m > 12 || y > 9999 || d < 1 || d > DaysInMonth(int(m), int(y))) return false;
  *day = int16_t(d);
  *month = int16_t(m);
  *year = int16_t(y);
  return true;
}

// The element's first byte holds the length, so its size minus one is the capacity, never below 0.
int EntryStringLimit(AreaRecord* a, int column) { return std::max(0, ColumnArrays(a)[column].elementSize - 1); }

// A missing element gives empty text. Reals come back with the area's decimal character in place
// of '.', so EntryNumber reads them back as they were shown.
std::string EntryValueText(AreaRecord* a, int column, int element) {
  const ColumnArray& d = ColumnArrays(a)[column];
  const ColumnRecord& c = Columns(a)[column];
  const char* v = hostbridge::ElementAt(d, element);
  unsigned char out[256] = {0};
  if (!v) return {};
  std::string s;
  switch (d.kind) {
    case kTypeRealArray:
    case hostbridge::kKindReal8:
      hostbridge::ValueToText(kTypeReal, v, kNoFormat, 0, out);
      s = Counted(out);
      if (a->decimalCharacter && a->decimalCharacter != '.')
        std::replace(s.begin(), s.end(), '.', char(a->decimalCharacter));
      return s;
    case kTypeIntegerArray: hostbridge::ValueToText(kTypeInteger, v, kNoFormat, 0, out); return Counted(out);
    case kTypeLongintArray: {
      int32_t n = GetField<int32_t>(v, 0);
      if (IsTimeFormat(c.format)) return TimeText(n, a->displaySeconds != 0);
      hostbridge::ValueToText(kTypeLongint, &n, kNoFormat, 0, out);
      return Counted(out);
    }
    case kTypeDateArray: hostbridge::ValueToText(kTypeDate, v, kNoFormat, 0, out); return Counted(out);
    // The stored length is capped by the handle's size. A missing handle or a length of 0 or less
    // gives empty text.
    case kTypeTextArray: {
      int len = GetField<int16_t>(v, 0);
      Handle h = GetField<uint32_t>(v, 2);
      Size n = h ? GetHandleSize(h) : 0;
      if (!h || len <= 0 || n <= 0) return {};
      return std::string(DerefHandle(h), size_t(std::min<Size>(len, n)));
    }
    // A length byte larger than the element holds is capped at the column's limit.
    case kTypeStringArray: {
      int len = std::min<int>(uint8_t(v[0]), EntryStringLimit(a, column));
      return std::string(v + 1, size_t(len));
    }
    default: return {};
  }
}

// A missing element counts as stored. Only a date the host's order does not allow answers false,
// and the element is left unchanged.
bool StoreEntryText(AreaRecord* a, int column, int element, const std::string& text) {
  const ColumnArray& d = ColumnArrays(a)[column];
  const ColumnRecord& c = Columns(a)[column];
  char* v = hostbridge::ElementAt(d, element);
  if (!v) return true;
  switch (d.kind) {
    case kTypeRealArray:
    case hostbridge::kKindReal8: PutField<double>(v, 0, EntryNumber(text, a->decimalCharacter)); return true;
    case kTypeIntegerArray:
      PutField<int16_t>(v, 0, EntryInteger(EntryNumber(text, a->decimalCharacter)));
      return true;
    // Time columns parse hh:mm[:ss]. Other longint values are clamped to the 32-bit range.
    case kTypeLongintArray: {
      double n = EntryNumber(text, a->decimalCharacter);
      int32_t value = IsTimeFormat(c.format) ? ParseTime(text)
                                             : int32_t(std::clamp(n, double(INT32_MIN), double(INT32_MAX)));
      PutField<int32_t>(v, 0, value);
      return true;
    }
    case kTypeDateArray: {
      int16_t day, month, year;
      if (!ParseEntryDate(text, &day, &month, &year)) return false;
      PutField<int16_t>(v, 0, day);
      PutField<int16_t>(v, 2, month);
      PutField<int16_t>(v, 4, year);
      return true;
    }
    // The new handle is made before the old one is disposed of, so a failed allocation leaves the
    // old text in place. The element is looked up again because the allocation may move the
    // arrays. Empty text stores no handle and a length of 0, and the length is capped at 32767.
    case kTypeTextArray: {
      Handle old = GetField<uint32_t>(v, 2);
      Handle h = 0;
      if (!text.empty()) {
        h = NewHandle(Size(text.size()));
        if (!h) return false;  // no memory: the old text stays
        v = hostbridge::ElementAt(ColumnArrays(CurrentArea())[column], element);
        std::memcpy(DerefHandle(h), text.data(), text.size());
      }
      if (old) DisposeHandle(old);
      PutField<int16_t>(v, 0, int16_t(std::min<size_t>(text.size(), 32767)));
      PutField<uint32_t>(v, 2, h);
      return true;
    }
    // The text is cut to the column's limit, and its length goes into the first byte.
    case kTypeStringArray: {
      size_t n = std::min<size_t>(text.size(), size_t(EntryStringLimit(a, column)));
      v[0] = char(n);
      std::memcpy(v + 1, text.data(), n);
      return true;
    }
    default: return true;
  }
}

// Public entry points to the local time helpers.
int32_t EntryTimeValue(const std::string& text) { return ParseTime(text); }

std::string EntryTimeText(int32_t seconds, bool withSeconds) { return TimeText(seconds, withSeconds); }

bool IsTimeColumnFormat(ConstStringPtr format) { return IsTimeFormat(format); }

}  // namespace gridora
