/*
 * Turns numbers, times of day and dates into display text. FormatNumber chooses a ";"-separated
 * section of the format by the value's sign and passes it, with the magnitude, to ApplyPattern.
 * ApplyPattern prints the digits with snprintf at the pattern's number of decimal places, then
 * trims, pads and groups them. FormatTime and FormatDate pick among fixed snprintf layouts; dates
 * take their names from month and weekday tables, with the weekday computed by Zeller's formula.
 */
#include "plughost/format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace plughost {

namespace {

std::vector<std::string> Sections(const std::string& f) {
  // There is always at least one section: "" gives one empty section, and "a;;b" gives three.
  std::vector<std::string> out(1);
  for (char c : f) {
    if (c == ';') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

std::string ApplyPattern(double v, const std::string& pat) {
  // Locate the numeric part: from the first placeholder to the last.
  size_t first = pat.find_first_of("#0"), last = pat.find_last_of("#0");
  // A section with no "#" or "0" is returned as it stands.
  if (first == std::string::npos) return pat;
  std::string prefix = pat.substr(0, first), suffix = pat.substr(last + 1);
  std::string num = pat.substr(first, last - first + 1);
  size_t dot = num.find('.');
  std::string ipat = num.substr(0, dot), fpat = dot == std::string::npos ? "" : num.substr(dot + 1);
  bool group = ipat.find(',') != std::string::npos;
  int decimals = 0, minFrac = 0;
  for (char c : fpat)
    if (c == '#' || c == '0') {
      decimals++;
      // minFrac is the position of the last "0": with "0.0#", 2.50 shows as "2.5" and 2.55 as
      // "2.55".
      if (c == '0') minFrac = decimals;
    }
  int minInt = 0;
  for (char c : ipat)
    if (c == '0') minInt++;

  char buf[400];
  // Only the magnitude is printed here; FormatNumber decides the sign. With "$#,##0.00" and
  // 1234.5: decimals 2, minFrac 2, minInt 1, digits "1234.50", giving "$1,234.50".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
  std::string digits = buf;
  size_t p = digits.find('.');
  std::string ip = digits.substr(0, p), fp = p == std::string::npos ? "" : digits.substr(p + 1);
  while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
  // "#" integer places drop a lone zero; "0" places pad.
  if (ip == "0" && minInt == 0) ip.clear();
  while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
  if (group) {
    std::string g;
    int n = 0;
    for (size_t i = ip.size(); i-- > 0;) {
      g.insert(g.begin(), ip[i]);
      // A comma goes after every third digit counted from the right, but never before the leading
      // digit.
      if (++n % 3 == 0 && i > 0) g.insert(g.begin(), ',');
    }
    ip = g;
  }
  std::string out = prefix + ip;
  // With "#.##" and 0.5 the result is ".5"; when both parts are empty, as for 0 with "#.##", "0"
  // is shown.
  if (!fp.empty()) out += "." + fp;
  else if (ip.empty()) out += "0";
  return out + suffix;
}

const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Zeller's h counts 0 as Saturday, and (h + 6) % 7 moves it to 0 = Sunday. For 31 Dec 2025: k =
// 25, j = 20, h = 200 % 7 = 4, giving 3, Wednesday.
int Weekday(int d, int m, int y) {  // 0 = Sunday (Zeller, Gregorian)
  if (m < 3) {
    m += 12;
    y -= 1;
  }
  int k = y % 100, j = y / 100;
  int h = (d + 13 * (m + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;
  return (h + 6) % 7;
}

}  // namespace

std::string FormatNumber(double v, const std::string& format) {
  // NaN is checked before any format is applied.
  if (std::isnan(v)) return "NaN";
  if (format.empty()) {
    char buf[64];
    // Whole values below 1e15 print without decimals; anything else prints with 15 significant
    // digits.
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
  }
  auto s = Sections(format);
  // The zero section only applies when there are three sections; with two, zero uses the first.
  if (v == 0 && s.size() >= 3) return ApplyPattern(0, s[2]);
  // The negative section receives the magnitude and no "-" is added.
  if (v < 0 && s.size() >= 2) return ApplyPattern(-v, s[1]);
  // With "0.00", -0.004 prints as "0.00" and gets no minus sign.
  std::string out = ApplyPattern(v, s[0]);
  // A negative value that rounds to zero digits shows no sign.
  if (v < 0 && out.find_first_of("123456789") != std::string::npos) out = "-" + out;
  return out;
}

bool FormatTime(int32_t secs, const std::string& f, std::string* out) {
  // The format must start with "&/" followed by a digit from 1 to 5.
  if (f.size() < 3 || f[0] != '&' || f[1] != '/' || f[2] < '1' || f[2] > '5') return false;
  bool neg = secs < 0;
  // The value is widened to 64 bits before negating, so INT32_MIN does not overflow.
  int64_t s = neg ? -static_cast<int64_t>(secs) : secs;
  long h = static_cast<long>(s / 3600), m = static_cast<long>(s / 60 % 60), sec = static_cast<long>(s % 60);
  char buf[96];
  const char* sign = neg ? "-" : "";
  switch (f[2]) {
    case '1': std::snprintf(buf, sizeof buf, "%s%02ld:%02ld:%02ld", sign, h, m, sec); break;
    case '2': std::snprintf(buf, sizeof buf, "%s%02ld:%02ld", sign, h, m); break;
    case '3': std::snprintf(buf, sizeof buf, "%s%ld hours %ld minutes %ld seconds", sign, h, m, sec); break;
    case '4': std::snprintf(buf, sizeof buf, "%s%ld hours %ld minutes", sign, h, m); break;
    default:
      // 13 hours gives h % 12 = 1, so "1:05 PM"; hours 0 and 12 show as 12. Hours beyond a day
      // wrap only for AM/PM.
      std::snprintf(buf, sizeof buf, "%s%ld:%02ld %s", sign, h % 12 == 0 ? 12 : h % 12, m, h % 24 < 12 ? "AM" : "PM");
  }
  *out = buf;
  return true;
}

std::string FormatDate(int d, int m, int y, int format) {
  char buf[96];
  bool null = d == 0 && m == 0 && y == 0;
  // The day is not checked against the length of its month.
  bool valid = m >= 1 && m <= 12 && d >= 1 && d <= 31;
  // The null date names no day, so no format's shape applies: every format
  // shows the host's null form (a column format ending in "-" shows nothing).
  if (null) return "00/00/00";
  // Format 7 prints the three numbers without any validity check.
  if (format == 7) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
  }
  // Invalid dates and formats outside 2..6 fall back to numeric month/day/year.
  if (null || !valid || format < 2 || format > 6) {
    if (null) return "00/00/00";
    // ((y % 100) + 100) % 100 keeps the two-digit year within 0..99 even for negative years.
    if (format == 4) std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, ((y % 100) + 100) % 100);
    else std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y);
    return buf;
  }
  // m is 1..12 here, so the index into the month table stays in range.
  std::string month = kMonths[m - 1], day = kDays[Weekday(d, m, y)];
  switch (format) {
    // %.3s cuts the day and month names to their first three letters.
    case 2: std::snprintf(buf, sizeof buf, "%.3s, %.3s %d, %d", day.c_str(), month.c_str(), d, y); break;
    case 3: std::snprintf(buf, sizeof buf, "%s, %s %d, %d", day.c_str(), month.c_str(), d, y); break;
    case 4: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, ((y % 100) + 100) % 100); break;
    case 5: std::snprintf(buf, sizeof buf, "%s %d, %d", month.c_str(), d, y); break;
    default: std::snprintf(buf, sizeof buf, "%.3s %d, %d", month.c_str(), d, y); break;
  }
  return buf;
}

}  // namespace plughost
