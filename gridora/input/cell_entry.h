// Typing into a cell: the entry's life from opening to its end.
//
// An entry edits one cell of an enterable column in an editor laid over the
// cell: a text-edit record for numbers, dates, times, texts and strings (its
// record lives in `entryText`, a block holding its address), a check box or
// radio buttons for booleans (boolean_entry.h), and for pictures no editor
// but the Edit menu (picture_entry.h). Keys
// are filtered by the column's filter; Tab, Return, Enter and (when asked)
// the arrows move to the next enterable cell. Closing writes the value back
// into the column's array; the database's entry and exit methods run around
// it, and the exit method can keep the entry open.
#pragma once
#include <string>

#include "gridora/records/area_record.h"
#include "host/command_args.h"
#include "platform/events/events.h"
#include "platform/text/textedit.h"

namespace gridora {

// The editor of an open entry (entryKind).
enum EntryKind : int16_t { kEntryText = 0, kEntryBoolean = 1, kEntryPicture = 2 };

// Directions of NextEnterableCell.
enum EntryDirection : int { kDirNone = 0, kDirPrevious = 1, kDirNext = 2, kDirUp = 3, kDirDown = 4 };

// At creation (the record is zeroed: entry mode 0) and destruction.
void InitEntryState(AreaRecord* a);
// grd_entry_mode 0..7 as entryTrigger and clickReporting.
void SetEntryMode(AreaRecord* a, int mode);
// The entry mode whose two values the area holds (1 when none matches).
int EntryModeOf(const AreaRecord* a);
void ReleaseEntryState(AreaRecord* a);

// The open text editor, or nullptr.
TEPtr EntryEditor(const AreaRecord* a);

bool IsCellEnterable(AreaRecord* a, int column, int row);
// The next enterable cell from (column, row) in a direction, wrapping; false
// when no cell is enterable.
bool NextEnterableCell(AreaRecord* a, int* column, int* row, int direction);

// Opens an entry on (column, row) for `reason` (EntryReason); nothing when
// one is open or the cell is outside the area or not enterable.
void BeginCellEntry(AreaRecord* a, int column, int row, int reason);
// The click code's way in: an entry opened by the pointer on a cell (reason
// kEntryClick); `how` is the mouse-down, whose point places the caret. A
// cell that is not enterable ignores the click; a single click waiting to
// be reported is dropped.
void OpenEntryAt(AreaRecord* a, int row, int column, const EventRecord& how);

// Ends the open entry for `reason` (EntryEndReason); false: it stays open
// (the exit method refused, the value was refused, or a pending go-to took
// over and the caller must not go on).
bool EndEntry(AreaRecord* a, int reason);
// Ends the entry as a click elsewhere does.
void CommitEntry(AreaRecord* a);

// Key handling while an entry is open; false when no entry is open.
bool EntryTakesKey(AreaRecord* a, const EventRecord& ev);
bool EntryFilterAccepts(AreaRecord* a, uint8_t c, int column);
// Compiles a filter string into a column.
void CompileEntryFilter(ColumnRecord* c, ConstStringPtr filter);

bool EntryTakesClick(AreaRecord* a, const EventRecord& ev);
void EntryPostDraw(AreaRecord* a);
void EntryIdle(AreaRecord* a);
void ResumePendingEntry(AreaRecord* a);
bool EntrySetsCursor(AreaRecord* a, Point where);
// The area moved by (dh, dv): the editor goes with it.
void EntryFollowArea(AreaRecord* a, int16_t dh, int16_t dv);

// Commands 65 to 75.
void SetEntryFilterCmd(const CommandCall& p);
void SetEntryMethodsCmd(const CommandCall& p);
void SetEntryOptionsCmd(const CommandCall& p);
void GetEntryCellCmd(const CommandCall& p);
void GetLastEntryCellCmd(const CommandCall& p);
void GetEntryModifiedCmd(const CommandCall& p);
void GotoCellCmd(const CommandCall& p);
void SkipCellCmd(const CommandCall& p);
void EndEntryCmd(const CommandCall& p);
void SetEntrySelectionCmd(const CommandCall& p);
void GetEntrySelectionCmd(const CommandCall& p);

}  // namespace gridora
