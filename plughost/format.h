// The host's display formats (ValueToText).
#pragma once
#include <cstdint>
#include <string>

namespace plughost {

// Number formats: "#" a digit shown only when significant, "0" a digit always
// shown, "," groups the integer digits by thousands, "." the decimal point,
// any other character is copied. Up to three sections separated by ";":
// positive; negative (shown for the absolute value); zero. Without a negative
// section a "-" is put in front. An empty format prints the plain number.
std::string FormatNumber(double value, const std::string& format);
// Time formats (seconds since midnight): "&/1" 13:05:09, "&/2" 13:05,
// "&/3" 13 hours 5 minutes 9 seconds, "&/4" 13 hours 5 minutes, "&/5" 1:05 PM.
// Anything after the digit is ignored. Returns false when format is not one.
bool FormatTime(int32_t seconds, const std::string& format, std::string* out);
// Date formats by number: 0 and 1 12/31/2025, 2 Wed, Dec 31, 2025,
// 3 Wednesday, December 31, 2025, 4 12/31/25, 5 December 31, 2025,
// 6 Dec 31, 2025, 7 2025-12-31. The null date shows as 00/00/00 (format 7:
// 0000-00-00). Unknown numbers use 0.
std::string FormatDate(int day, int month, int year, int format);

}  // namespace plughost
