// Drags out of a grid area: rows from the list, a column from the header and
// a cell from the cell selection, carried by the drag library to any area of
// any window that accepts one of their codes. The drop itself moves no data:
// the source records where its drag went, the target where it landed, and
// both report an area event; only rows or a column dropped inside their own
// area are moved here.
#pragma once
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// The drag data record the library carries from the source to the handlers
// of the target: the address token of the source's drop result record, the
// number of codes offered, and ten 16-byte counted codes.
constexpr int kDragDataResult = 0;
constexpr int kDragDataCount = 4;
constexpr int kDragDataCodes = 6;
// The drop result record the accepting handler fills in: the accepting
// area's handle and its host value.
constexpr int kDropResultArea = 0;
constexpr int kDropResultValue = 4;
constexpr int kDropResultSize = 6;

// New areas: the auto-scroll margin of 30 pixels, no drag options.
void InitDragOptions(AreaRecord* a);
// A destroyed area: the feedback region of a drag over it.
void ReleaseDragState(AreaRecord* a);

// Whether the area offers drags of a kind (1 rows, 2 column, 3 cells): the
// library is loaded and the kind's first source code is set.
bool OffersDrag(const AreaRecord* a, int kind);
// The handle of the area whose drag is under way (0 when none): the target's
// handlers leave the report of a drop on the source itself to the source.
Handle DraggingArea();

// The row-drag step of a list click on `row`: when the area offers row drags
// and the modifiers are those of a drag, the row is selected and, once the
// pointer moves with the button down, dragged. True when the click was such
// a click (the list click is then done).
bool RowDragClick(AreaRecord* a, int row, const EventRecord& ev);
// The cell-drag step of a cell-selection click: with a cell source code and
// none of command, shift and option held, a drag once the pointer moves.
// True when the cell was dragged.
bool CellDragClick(AreaRecord* a, int column, int row, const EventRecord& ev);
// A column pressed in the header (the pointer left its cell, or the area
// does no user sort): dragged once the pointer moves with the button down.
// True when the area offers column drags (then no column move follows).
bool ColumnDragClick(AreaRecord* a, int column, const EventRecord& ev);

}  // namespace gridora
