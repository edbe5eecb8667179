#include "gridora/input/cell_entry.h"

#include "platform/memory/handles.h"

namespace gridora {

// A new area has entry mode 0: no entry by the pointer, single clicks
// reported at once.
void InitEntryState(AreaRecord* a) {
  a->entryTrigger = 0;
  a->clickReporting = 1;
}
void ReleaseEntryState(AreaRecord* a) {
  ReleaseHandle(&a->entryText);
  ReleaseHandle(&a->undoCopy);
}

bool EntryTakesClick(AreaRecord*, const EventRecord&) { return false; }
void CommitEntry(AreaRecord*) {}
bool EndEntry(AreaRecord*, int) { return true; }
void EntryPostDraw(AreaRecord*) {}
void EntryIdle(AreaRecord*) {}
void ResumePendingEntry(AreaRecord*) {}
bool EntrySetsCursor(AreaRecord*, Point) { return false; }

}  // namespace gridora
