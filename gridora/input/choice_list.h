// A column's enterability and its pop-up choice list, as command 64 and the
// stored properties of a new area set them.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "host/host_variables.h"

namespace gridora {

// Sets `c`'s enterability mode (a column of kind `columnKind`) with its
// choice list. Modes 2 and 3 become 1 for boolean and picture columns. Only
// modes 2 and 3 keep a list or a menu: a menu (a block tagged 'HRKB') is
// kept and the list ignored; without a menu the list is taken when it has
// elements and its kind is the column's (a real list for a column of 8-byte
// reals counts as one). Any other case leaves the column without a list. The
// list stays the host's array: it is read in place, never copied.
void SetColumnEnterability(ColumnRecord& c, int32_t columnKind, int16_t mode, const hostbridge::VarRecord& list,
                           Handle menu);
// The mode a column of kind `columnKind` takes for `mode`: boolean and
// picture columns have no pop-up, so modes 2 and 3 become 1 there.
int16_t EnterabilityModeFor(int32_t columnKind, int16_t mode);

}  // namespace gridora
