// The sort editor dialog: the area's columns on the left, the sort keys with
// their directions on the right; OK stores the keys as the sort order and
// sorts the area.
#pragma once
#include "gridora/records/area_record.h"

namespace gridora {

// Runs the editor for the current area: 1 when the user accepted a
// non-empty order (the area is sorted), 0 when cancelled or when the dialog
// cannot be made, -1 when an editor is open already.
int RunSortEditor(AreaRecord* a);
// True when the user sorted.
bool RunSortEditorDialog(AreaRecord* a);

}  // namespace gridora
