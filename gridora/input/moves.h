// Row and column moves by the user: where the last ones went, and the data
// moves of a row or a column inside its area.
#pragma once
#include "gridora/model/area_record.h"
#include "host/command_args.h"

namespace gridora {

// Commands 41 and 42: the last row (column) move's source and target, 1-based,
// and the handle of the area that received it (0: no move yet).
void GetRowMoveCmd(const CommandCall& p);
void GetColumnMoveCmd(const CommandCall& p);

// Row `from` of every column array, shown and hidden, goes to row `to`, the
// rows between shifting by one toward `from` (rows count from 0). With the
// area's move-with-data settings the row's attributes and cell attributes
// go along. The column arrays are locked by the caller. False, with nothing
// moved, when an array lacks one of the rows.
bool MoveRowData(AreaRecord* a, int from, int to);
// Column `from` (its record and its array) goes to position `to`, the
// columns between shifting by one, each with its width; the caller repaints.
void MoveColumnData(AreaRecord* a, int from, int to);

}  // namespace gridora
