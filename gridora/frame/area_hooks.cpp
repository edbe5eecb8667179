/*
 * Supplies the routines the area procedure calls for setting up and releasing sub-state, cell
 * entry, clicks and keys, scroll bars, area moves, window sizing, invalidation and cursors. Each
 * release routine disposes a handle the record holds and zeroes the field. Most entry and input
 * routines here take no action and answer that they did not take the event, so the area procedure
 * goes on to its own handling. The scroll-bar, offset, window and cursor routines act on the
 * platform directly.
 */
#include "gridora/frame/area_hooks.h"

#include "gridora/frame/area_proc.h"

#include <cstring>
#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"

namespace gridora {
namespace {
// Disposes the handle only when it is set, and always zeroes it, so a second release finds 0 and
// does nothing.
void Release(Handle* h) {
  if (*h) DisposeHandle(*h);
  *h = 0;
}
}  // namespace

// New records are zeroed: every sub-state starts empty.
void InitRowAttributes(AreaRecord*) {}
void InitCellAttributes(AreaRecord*) {}
void InitEntryState(AreaRecord*) {}
void InitDragOptions(AreaRecord*) {}

void ReleaseEntryState(AreaRecord* a) {
  Release(&a->entryText);
  Release(&a->undoCopy);
}
void ReleaseCellAttributes(AreaRecord* a) {
  Release(&a->cellAttributes);
  Release(&a->cellSelectionBits);
}
void ReleaseRowAttributes(AreaRecord* a) {
  Release(&a->rowAttrIndex);
  Release(&a->rowAttrData);
  Release(&a->selectionBits);
  // The drop feedback region is a region, not a plain handle, so it is freed with DisposeRgn and
  // then zeroed in the same way.
  if (a->dropFeedbackRegion) DisposeRgn(a->dropFeedbackRegion);
  a->dropFeedbackRegion = 0;
}

void ApplyStoredProperties(AreaRecord*, uint32_t) {}
bool RunPropertiesDialog(uint32_t) { return false; }
void DrawDesignPlaceholder(const Rect*, const unsigned char*) {}
void DrawDropAreaPlaceholder(const Rect*, const unsigned char*) {}

// Each entry query here answers false, so the caller handles the click, key, copy, select-all,
// menu or cursor itself; EndEntry answers true, so ending an entry never holds a click back.
bool EntryTakesClick(AreaRecord*, const EventRecord&) { return false; }
void CommitEntry(AreaRecord*) {}
bool EndEntry(AreaRecord*, int) { return true; }
void EntryPostDraw(AreaRecord*) {}
void EntryIdle(AreaRecord*) {}
void ResumePendingEntry(AreaRecord*) {}
bool EntryCopy(AreaRecord*) { return false; }
void EntryEditCommand(AreaRecord*, uint16_t) {}
bool EntryTakesSelectAll(AreaRecord*) { return false; }
bool EntryTakesMenuUpdate(AreaRecord*, uint32_t) { return false; }
bool EntrySetsCursor(AreaRecord*, Point) { return false; }

bool InGrowBox(AreaRecord*, Point) { return false; }
void TrackGrowBox(AreaRecord*, const EventRecord&) {}
void HeaderClick(AreaRecord*, const EventRecord&) {}
void ColumnLockDrag(AreaRecord*, const EventRecord&) {}
void ListClick(AreaRecord*, const EventRecord&) {}
bool KeyboardTakesKey(AreaRecord*, const EventRecord&) { return false; }
void HeaderResizeCursor(AreaRecord*, Point) {}

bool RunSortEditorDialog(AreaRecord*) { return false; }

// RunLayoutPass (gridora/layout) and PaintArea (gridora/paint) live with
// their code.
void InvalidateControlWindow(Handle control) {
  // Only a control that has an owner window gets that window invalidated.
  WindowPtr w = GetControlOwner(control);
  if (w) InvalidateNativeWindow(GetNativeWindow(w));
}
void DrawScrollBars(AreaRecord* a) {
  // Skips a bar that is 0 or no longer a valid control; each bar that is drawn also has its whole
  // window invalidated.
  for (Handle c : {a->vScrollBar, a->hScrollBar})
    if (c && IsValidControlHandle(c)) {
      Draw1Control(c);
      InvalidateControlWindow(c);
    }
}
void ShowScrollBars(AreaRecord* a) {
  for (Handle c : {a->vScrollBar, a->hScrollBar})
    if (c && IsValidControlHandle(c)) ShowControl(c);
}
void DisposeScrollBars(AreaRecord* a) {
  // Takes each field by address, so it is zeroed even when the control was already invalid and was
  // not disposed.
  for (Handle* c : {&a->vScrollBar, &a->hScrollBar}) {
    if (*c && IsValidControlHandle(*c)) DisposeControl(*c);
    *c = 0;
  }
}
void OffsetArea(AreaRecord* a, int16_t dh, int16_t dv) {
  // Every fixed rectangle moves by both offsets, but column edges move only horizontally; for
  // example, dh 10 shifts an edge at 40 to 50.
  for (Rect* r : {&a->listRect, &a->headerRect, &a->upperRightBox, &a->lowerRightBox,
                  &a->footerRect, &a->lockBox})
    OffsetRect(r, dh, dv);
  for (int16_t& edge : a->columnEdge) edge = int16_t(edge + dh);
}
void SelectAll(AreaRecord*) {}
void CopySelectedRows(AreaRecord*) {}
void SizeWindow(AreaRecord* a, int16_t width, int16_t height) {
  // Resizes only a window that still exists.
  if (a->window && IsWindow(a->window)) ::SizeWindow(a->window, width, height, true);
}
void InvalidateRect(AreaRecord* a, const Rect* r) {
  if (a->window && IsWindow(a->window)) InvalWindowRect(a->window, r);
}
void UpdateEditMenu(AreaRecord*, uint32_t) {}
void SetPluginCursor(int16_t cursorId) {
  // Falls back to the arrow cursor when the resource cursor cannot be set.
  if (!SetCursorFromResource(cursorId)) InitCursor();
}
void SetArrowCursor() { InitCursor(); }
void SetMeasuringCursor(const CursorBits& bits) {
  Cursor c;
  // The copies are sized by the platform Cursor's arrays, so CursorBits must hold at least that
  // much image and mask data.
  std::memcpy(c.data, bits.data, sizeof c.data);
  std::memcpy(c.mask, bits.mask, sizeof c.mask);
  c.hotSpot = bits.hotSpot;
  SetCursor(&c);
}

// The platform's desktop has no size of its own; a port opened on it covers
// the desktop this host lays its windows out on.
constexpr Rect kDesktopBounds = {0, 0, 768, 1024};

// Given as top, left, bottom, right, this is 768 pixels high and 1024 wide.
Rect ScreenPortBounds() { return kDesktopBounds; }

}  // namespace gridora
