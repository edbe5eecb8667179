// A cell's value as the text an entry edits, and that text stored back into
// the column's array.
#pragma once
#include <string>

#include "gridora/records/area_record.h"

namespace gridora {

// The editable text of a cell, element `element` (1-based) of its column's
// array: numbers without a display format (with the area's decimal
// character), dates in the host's plain date form, times as hours and minutes
// (and seconds when the area shows them), texts and strings as they are.
std::string EntryValueText(AreaRecord* a, int column, int element);
// The most characters a string column's cell holds (its element size - 1).
int EntryStringLimit(AreaRecord* a, int column);
// Stores text into element `element` of the column's array (arrays locked);
// false, leaving the cell as it was, when the text is no valid value of the
// column (a date the host's date form does not allow).
bool StoreEntryText(AreaRecord* a, int column, int element, const std::string& text);

// The number in a text: only signs, digits and exponents count, the decimal
// character is the point; nothing numeric gives 0.
double EntryNumber(const std::string& text, uint8_t decimal);
// A typed number as an integer element stores it.
int16_t EntryInteger(double n);
// A date typed in the host's date order (the order of day, month and year in
// its plain date form), or false. Empty text and all-zero dates give the
// empty date (0, 0, 0).
bool ParseEntryDate(const std::string& text, int16_t* day, int16_t* month, int16_t* year);

// Times as the entry edits them: seconds from hours, minutes and seconds
// separated by anything but digits, and back to hh:mm[:ss].
int32_t EntryTimeValue(const std::string& text);
std::string EntryTimeText(int32_t seconds, bool withSeconds);
// Whether a longint column's display format shows times ("&/n").
bool IsTimeColumnFormat(ConstStringPtr format);

}  // namespace gridora
