// Selecting rows: hit tests, the row selection in single-row and multi-row
// mode, its bit set, select-all, the column-lock divider, and the commands
// that set and read the selected rows.
//
// Highlighting is an inversion (HighlightRow), so every change inverts
// exactly the rows whose state changed; rows that scroll into view are drawn
// from the bit set.
#pragma once
#include "gridora/records/area_record.h"
#include "host/command_args.h"
#include "platform/events/events.h"

namespace gridora {

// Hit tests. rowAtPoint: -2 above the list, -1 below it, else the row
// (capped at the last row). columnAtPoint: -4 left of the list, -3 right of
// it, else the column whose left edge is at or left of h.
constexpr int kAboveList = -2, kBelowList = -1, kLeftOfList = -4, kRightOfList = -3;
int RowAtPoint(const AreaRecord* a, int v);
int ColumnAtPoint(const AreaRecord* a, int h);
// The column after i as shown: -1 past the last, the first scrolling column
// after the locked ones.
int NextShownColumn(const AreaRecord* a, int i);
// The right edge of a column as shown: the left edge of the column shown
// after it.
int ShownRightEdge(const AreaRecord* a, int column);

// Changes the selection to `row` for a click (byPointer) or a keyboard move
// or drag step; the event gives the modifiers, the kind and the time.
void SelectRow(AreaRecord* a, int row, const EventRecord& ev, bool byPointer);

// The row bit set (bit r for row r, most significant bit of byte 0 first).
bool RowSelected(const AreaRecord* a, int row);
void ToggleRowBit(AreaRecord* a, int row);
void ClearSelectionBits(AreaRecord* a);
bool SelectionIsEmpty(const AreaRecord* a);
void SelectAllBits(AreaRecord* a);
// Resizes a bit block to `bits` bits, new bits clear (0 when it cannot).
void ResizeBitBlock(Handle* h, int bits);

// Select-all: every row in multi-row mode, every cell in cell mode 2.
void SelectAll(AreaRecord* a);

// Drags a grey outline of `outline` horizontally from `start`, the pointer
// held inside `limit`; answers the horizontal offset, or kOutsideSlop when
// the button came up outside `slop`.
constexpr int16_t kOutsideSlop = int16_t(0x8000);
int16_t DragOutlineHorizontally(const Rect& outline, Point start, const Rect& limit, const Rect& slop);
// The column-lock divider dragged from a mouse-down in lockBox.
void TrackLockDivider(AreaRecord* a, Point start);
// Places lockBox and the horizontal bar after lockedColumns changed.
void PlaceLockBox(AreaRecord* a);

// Commands 25 and 38.
void SetSelectedRowsCmd(const CommandCall& p);
void GetSelectedRowsCmd(const CommandCall& p);

}  // namespace gridora
