// Row and column moves by the user: dragging a row in the list or a column
// by its header, within the area (the data moves with it) or onto another
// area of the same window (only recorded and reported), and where the last
// ones went.
#pragma once
#include "gridora/records/area_record.h"
#include "host/command_args.h"
#include "platform/events/events.h"

namespace gridora {

// The list click of a row when the modifiers ask for a row move (rowMoveMode
// 1 to 3 with exactly option among command, shift and option; above 3 with
// none of them): selects the row, tracks the move and selects the row where
// it went. False, with nothing done, when the click is not a move.
bool RowMoveClick(AreaRecord* a, const EventRecord& ev, int row);

// Tracks a move of `*row`, then moves the data (within the area, outside
// field mode; *row becomes its new index) or records the move onto another
// area, and reports it (-5).
void MoveRowByDrag(AreaRecord* a, const EventRecord& ev, int* row);
// The same for a column dragged out of its header cell from `start`, in
// feedback style `style`; reports -7.
void MoveColumnByDrag(AreaRecord* a, int style, Point start, int column);

// Row `from` goes to `to` (0-based) in every column array, the rows between
// shifting by one toward `from`; the row and cell attribute indexes move with
// it when the settings say so. False, with nothing moved, when a row is out
// of range or an array too short.
bool MoveRowData(AreaRecord* a, int from, int to);
// Column `from` goes to `to` (0-based) with its record (width, format,
// fonts, colours, array), its cell attributes and its field; sort keys that
// name moved columns follow them.
void MoveColumnData(AreaRecord* a, int from, int to);

// A row moved within its area by the user (a move or a drop on itself):
// under the watch cursor, with the arrays as they are now (another process
// may have changed them while the pointer was followed), the data moves and
// the list is redrawn. False, with nothing moved, when a row is gone.
bool MoveRowWithin(AreaRecord* a, int from, int to);
// A column moved within its area by the user (a move or a drop on itself):
// under the watch cursor the cell selection is dropped (no current cell, no
// cell selected), the column moves and the whole area is redrawn.
void MoveColumnWithin(AreaRecord* a, int from, int to);

// Commands 41 and 42: the last row (column) move's source and target, 1-based,
// and the handle of the area that received it (0: no move yet).
void GetRowMoveCmd(const CommandCall& p);
void GetColumnMoveCmd(const CommandCall& p);

}  // namespace gridora
