// Sorting an area's rows by up to 15 keys.
#pragma once
#include <cstdint>
#include <vector>

#include "gridora/records/area_record.h"

namespace gridora {

// Cleans sortOrder (invalid, picture and duplicate columns end it) and
// returns the number of keys.
int NormaliseSortOrder(AreaRecord* a);
// Sorts the rows by sortOrder; resets selection and scroll after a sort and
// sets sortIndicatorColumn. Returns whether rows were sorted.
bool SortArea(AreaRecord* a);
// SortArea with every column array locked for the sort (and given back as it
// was); answers the current area record afterwards.
AreaRecord* SortAreaLocked(AreaRecord* a);
// Puts the rows of every column array (shown and hidden), and of the row and
// cell attribute indexes when they move with the data, in a new order: row
// element r takes the element that was at from[r] (elements count from 1;
// element 0 is left alone). Nothing changes, and false is answered, when an
// array is shorter than the rows or the area has none.
bool PermuteRows(AreaRecord* a, const std::vector<int32_t>& from);

}  // namespace gridora
