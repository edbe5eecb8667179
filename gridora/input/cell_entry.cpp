#include "gridora/input/cell_entry.h"

#include "platform/memory/handles.h"

namespace gridora {

void SetEntryMode(AreaRecord* a, int mode) {
  // Entry mode -> what opens an entry by the pointer, which clicks are
  // reported (1 at once, 2 single clicks after the double-click interval and
  // double clicks at once). Another mode counts as 1.
  static const int16_t kTrigger[8] = {0, 0, 1, 2, 3, 4, 5, 6};
  static const int16_t kReporting[8] = {1, 2, 0, 1, 2, 2, 2, 2};
  if (mode < 0 || mode > 7) mode = 1;
  a->entryTrigger = kTrigger[mode];
  a->clickReporting = kReporting[mode];
}

// A new area has entry mode 0: no entry by the pointer, single clicks
// reported at once.
void InitEntryState(AreaRecord* a) {
  SetEntryMode(a, 0);
  a->decimalCharacter = '.';
}

void SetEntryOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  SetEntryMode(a, p.Int(1));
  a->allowReturn = p.Int(2);
  a->displaySeconds = p.Int(3);
  a->arrowKeys = p.Int(4);
  a->enterKeyMapping = p.Int(5);
  if (p.Counted(6)[0]) a->decimalCharacter = p.Counted(6)[1];
  a->useModernPopup = p.Int(7);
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
