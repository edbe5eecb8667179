// Drag codes and drag options: the short labels an area offers when rows,
// columns or cells are dragged out of it and the labels it (or a drop area)
// accepts, the options of a drag, and the commands that set them and read
// where the last drag and drop went.
#pragma once
#include "gridora/records/area_record.h"
#include "host/command_args.h"

namespace gridora {

constexpr int kDragCodeLength = 15;  // characters of a code; longer ones are cut
using DragCodeTable = unsigned char[kDragCodesPerSet][16];

// The kinds of a drag, and the record's code tables by kind.
enum DragKind : int16_t { kDragNone = 0, kDragRows = 1, kDragColumns = 2, kDragCells = 3 };
DragCodeTable& SourceCodes(AreaRecord* a, int kind);
DragCodeTable& DestinationCodes(AreaRecord* a, int kind);

// Stores up to ten counted codes into a table, each cut to 15 characters.
// The table ends at the first empty code: later ones are not kept, and the
// slots after the last code are cleared.
void StoreDragCodes(DragCodeTable& table, const unsigned char* const* codes, int count);
// Whether one of `offered` (count codes, as a drag carries them) equals a
// code of the table, ignoring case (accents count).
bool DragCodesMatch(const DragCodeTable& table, const unsigned char (*offered)[16], int count);
// What an area accepts from a drag offering these codes: the first of rows,
// columns and cells whose destination table matches; kDragNone otherwise.
int16_t AcceptedDropKind(AreaRecord* a, const unsigned char (*offered)[16], int count);

// Commands 3 and 5 (on a drop area) and 77 to 85.
void SetDropAreaValuesCmd(const CommandCall& p);
void SetDropAreaCodesCmd(const CommandCall& p);
void SetSourceDragCodesCmd(const CommandCall& p);
void SetDestinationDragCodesCmd(const CommandCall& p);
void SetDragOptionsCmd(const CommandCall& p);
void GetDragSourceRowCmd(const CommandCall& p);
void GetDragSourceColumnCmd(const CommandCall& p);
void GetDragDestinationCmd(const CommandCall& p);
void GetDropKindCmd(const CommandCall& p);
void GetDropRowCmd(const CommandCall& p);
void GetDropColumnCmd(const CommandCall& p);

}  // namespace gridora
