// Work the area procedure hands to the painting, input, layout and stored-
// settings code. Each routine is called at its point in the event routing;
// until that code exists a routine does nothing and reports that it did not
// take the event.
#pragma once
#include <cstdint>

#include "gridora/model/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// Sub-state owners, at creation (to their empty states) and destruction.
void InitRowAttributes(AreaRecord* a);
void InitCellAttributes(AreaRecord* a);
void InitEntryState(AreaRecord* a);
void InitDragOptions(AreaRecord* a);
void ReleaseEntryState(AreaRecord* a);
void ReleaseCellAttributes(AreaRecord* a);
void ReleaseRowAttributes(AreaRecord* a);

// Stored advanced properties (creation event 602) and the dialog (600).
void ApplyStoredProperties(AreaRecord* a, uint32_t block);
bool RunPropertiesDialog(uint32_t block);
// The form editor's placeholder (26).
void DrawDesignPlaceholder(const Rect* r, const unsigned char* name);
void DrawDropAreaPlaceholder(const Rect* r, const unsigned char* name);

// Cell entry.
bool EntryTakesClick(AreaRecord* a, const EventRecord& ev);
void CommitEntry(AreaRecord* a);
bool EndEntry(AreaRecord* a, int reason);  // false: the entry stays open
void EntryPostDraw(AreaRecord* a);
void EntryIdle(AreaRecord* a);
void ResumePendingEntry(AreaRecord* a);
bool EntryCopy(AreaRecord* a);
void EntryEditCommand(AreaRecord* a, uint16_t what);
bool EntryTakesSelectAll(AreaRecord* a);
bool EntryTakesMenuUpdate(AreaRecord* a, uint32_t menu);
bool EntrySetsCursor(AreaRecord* a, Point where);

// Clicks and keys.
bool InGrowBox(AreaRecord* a, Point where);
void TrackGrowBox(AreaRecord* a, const EventRecord& ev);
void HeaderClick(AreaRecord* a, const EventRecord& ev);
void ColumnLockDrag(AreaRecord* a, const EventRecord& ev);
void ListClick(AreaRecord* a, const EventRecord& ev);
bool KeyboardTakesKey(AreaRecord* a, const EventRecord& ev);
void HeaderResizeCursor(AreaRecord* a, Point where);

// The sort editor dialog: true when the user sorted.
bool RunSortEditorDialog(AreaRecord* a);

// Layout, painting, scroll bars, copying.
void RunLayoutPass(AreaRecord* a);
void PaintArea(AreaRecord* a);
void DrawScrollBars(AreaRecord* a);
void ShowScrollBars(AreaRecord* a);
// Invalidates the whole platform window of a control, without erasing.
void InvalidateControlWindow(Handle control);
void DisposeScrollBars(AreaRecord* a);
void OffsetArea(AreaRecord* a, int16_t dh, int16_t dv);
void SelectAll(AreaRecord* a);
void CopySelectedRows(AreaRecord* a);
void DrawFocusFrame(AreaRecord* a, bool on);
void SizeWindow(AreaRecord* a, int16_t width, int16_t height);
void InvalidateRect(AreaRecord* a, const Rect* r);
void UpdateEditMenu(AreaRecord* a, uint32_t menu);
void SetPluginCursor(int16_t cursorId);
void SetArrowCursor();
struct CursorBits;
void SetMeasuringCursor(const CursorBits& bits);

}  // namespace gridora
