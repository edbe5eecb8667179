// Typing into a cell: the entry's life from opening to its end. Until cell
// entry exists no entry opens, so every routine finds none.
#pragma once
#include "host/command_args.h"
#include "gridora/model/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// At creation (empty: the record is zeroed) and destruction.
void InitEntryState(AreaRecord* a);
// grd_entry_mode 0..7 as entryTrigger and clickReporting.
void SetEntryMode(AreaRecord* a, int mode);
// Command 67: the entry options.
void SetEntryOptionsCmd(const CommandCall& p);
void ReleaseEntryState(AreaRecord* a);

bool EntryTakesClick(AreaRecord* a, const EventRecord& ev);
void CommitEntry(AreaRecord* a);
// Ends the open entry for `reason` (EntryEndReason); false: it stays open.
bool EndEntry(AreaRecord* a, int reason);
void EntryPostDraw(AreaRecord* a);
void EntryIdle(AreaRecord* a);
void ResumePendingEntry(AreaRecord* a);
bool EntrySetsCursor(AreaRecord* a, Point where);

}  // namespace gridora
