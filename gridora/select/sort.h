// Sorting an area's rows by up to 15 keys.
#pragma once
#include <cstdint>

#include "gridora/model/area_record.h"

namespace gridora {

// Cleans sortOrder (invalid, picture and duplicate columns end it) and
// returns the number of keys.
int NormaliseSortOrder(AreaRecord* a);
// Sorts the rows by sortOrder; resets selection and scroll after a sort and
// sets sortIndicatorColumn. Returns whether rows were sorted.
bool SortArea(AreaRecord* a);

}  // namespace gridora
