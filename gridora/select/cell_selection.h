// Selecting cells instead of rows: one cell at a time (mode 1) or any set of
// cells (mode 2, one bit per shown cell, bit row x columnCount + column, most
// significant bit of byte 0 first), by clicks, drags with auto-scroll and
// modifiers, and by commands 52 to 54.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "host/command_args.h"
#include "platform/core/mactypes.h"

namespace gridora {

// The steps of a click on a cell (0-based) in modes 1 and 2 (gridora/input
// follows the button): the press with its modifiers, the cell under the
// pointer while it moves (scrolling one row or column when the pointer is
// beyond an edge of the list), and the selection dragged to that cell.
void BeginCellClick(AreaRecord* a, int column, int row, uint16_t mods);
void CellUnderPointer(AreaRecord* a, Point p, int* column, int* row);
void DragCellSelectionTo(AreaRecord* a, int column, int row);
// Clears every bit; with redraw, first un-highlights the visible ones.
void ClearCellSelection(AreaRecord* a, bool redraw);
void SelectAllCells(AreaRecord* a);
bool AnyCellSelected(const AreaRecord* a);
bool CellSelected(const AreaRecord* a, int column, int row);
// Makes the mode-2 bit block match the column and row counts, all bits
// clear, when it does not; releases it in the other modes. False (after the
// area's alert) when it cannot be built.
bool SyncCellSelection(AreaRecord* a);

// Commands 52, 53 and 54.
void SetCellSelectionCmd(const CommandCall& p);
void SetSelectedCellsCmd(const CommandCall& p);
void GetSelectedCellsCmd(const CommandCall& p);

}  // namespace gridora
