/*
 * Handles the entry of a picture cell. The picture handle sits in the first four bytes of the
 * entry row's element in the entry column's array. Each edit command that changes the picture
 * first stores the current picture as the undo copy through TakeUndoCopy, then hands a handle to
 * PutCellPicture, which owns it from then on. FramePictureEntry draws the marching frame with one
 * pattern shared by all areas.
 */
#include "gridora/input/picture_entry.h"

#include "gridora/input/entry_editing.h"
#include "gridora/input/entry_fields.h"
#include "gridora/paint/paint.h"
#include "gridora/records/area_window.h"
#include "host/host_arrays.h"
#include "platform/clipboard/scrap.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

constexpr ResType kPictureType = 0x50494354;  // 'PICT'

// The ants: one pattern for every area, moved on by one row at each idle.
Pattern gAnts = {{0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1}};

// The entry cell's picture handle (0 when it has none or the row is gone).
Handle CellPicture(AreaRecord* a) {
  // A row out of range answers 0 without locking the arrays.
  if (a->entryRow < 0 || a->entryRow >= a->rowCount) return 0;
  ArraysLock lock(a);
  const char* v = hostbridge::ElementAt(ColumnArrays(a)[a->entryColumn], EntryElement(a, a->entryRow));
  return v ? Handle(GetField<uint32_t>(v, 0)) : Handle(0);
}

bool HoldsPicture(AreaRecord* a) {
  Handle h = CellPicture(a);
  return h && GetHandleSize(h) > 0;
}

// The cell takes `picture` (0 empties it) and releases the one it had.
void PutCellPicture(AreaRecord* a, Handle picture) {
  bool kept = false;
  if (a->entryRow >= 0 && a->entryRow < a->rowCount) {
    ArraysLock lock(a);
    if (char* v = hostbridge::ElementAt(ColumnArrays(a)[a->entryColumn], EntryElement(a, a->entryRow))) {
      Handle old = GetField<uint32_t>(v, 0);
      // The old handle is disposed unless it is the one being put back, which keeps a re-stored
      // handle alive.
      if (old && old != picture) DisposeHandle(old);
      PutField<uint32_t>(v, 0, picture);
      kept = true;
    }
  }
  // When the cell cannot take the picture it is disposed here, so the caller's handle is owned in
  // every case.
  if (!kept && picture) DisposeHandle(picture);
  InvalidateRect(a, &a->listRect);
}

// The picture as it is now becomes the undo copy (an empty block for none).
void TakeUndoCopy(AreaRecord* a) {
  Handle picture = CellPicture(a);
  // An empty block stands for "no picture"; it differs from an undo copy of 0, which leaves Undo
  // disabled.
  Handle copy = picture ? DuplicateHandle(picture) : NewHandle(0);
  a = CurrentArea();
  ReleaseHandle(&a->undoCopy);
  a->undoCopy = copy;
  a->entryModified = 1;
  a->undoTaken = 0;
}

void CopyToClipboard(AreaRecord* a) {
  Handle picture = CellPicture(a);
  if (!picture || GetHandleSize(picture) <= 0) return;
  ZeroScrap();
  // The handle is locked while PutScrap reads it, and its previous state is restored afterwards.
  int8_t state = HGetState(picture);
  HLock(picture);
  PutScrap(int32_t(GetHandleSize(picture)), kPictureType, DerefHandle(picture));
  HSetState(picture, state);
}

}  // namespace

void OpenPictureEntry(AreaRecord* a) {
  if (a->entryColumn + 1 == a->lockedColumns) a->entryRect.right = int16_t(a->entryRect.right - 1);
  FramePictureEntry(a, false);
}

void PictureEntryCommand(AreaRecord* a, uint16_t what) {
  switch (what) {
    case kAreaUndo: {
      // The held copy is taken out of the record before TakeUndoCopy replaces it, so the current
      // picture becomes the new undo copy and a second undo swaps them back.
      Handle held = a->undoCopy;
      if (!held) return;
      a->undoCopy = 0;
      TakeUndoCopy(a);
      a = CurrentArea();
      // An empty undo copy means the cell had no picture, so it is disposed and the cell is
      // emptied.
      if (GetHandleSize(held) <= 0) {
        DisposeHandle(held);
        held = 0;
      }
      PutCellPicture(a, held);
      break;
    }
    case kAreaCut:
      if (!HoldsPicture(a)) return;
      TakeUndoCopy(a);
      CopyToClipboard(CurrentArea());
      PutCellPicture(CurrentArea(), 0);
      break;
    case kAreaCopy: CopyToClipboard(a); break;
    case kAreaPaste: {
      // A negative answer means the clipboard has no picture, and the command ends before an undo
      // copy is taken.
      if (GetScrap(0, kPictureType, nullptr) < 0) return;
      TakeUndoCopy(a);
      Handle picture = NewHandle(0);
      if (!picture) return;
      // If reading the clipboard fails, the new block is disposed and the cell is left as it was.
      if (GetScrap(picture, kPictureType, nullptr) < 0) {
        DisposeHandle(picture);
        return;
      }
      PutCellPicture(CurrentArea(), picture);
      break;
    }
    case kAreaClear:
      if (!HoldsPicture(a)) return;
      TakeUndoCopy(a);
      PutCellPicture(CurrentArea(), 0);
      break;
    default: break;
  }
}

void PictureEntryMenu(AreaRecord* a, Handle menu) {
  bool picture = HoldsPicture(a);
  // Undo is enabled only when the entry was modified and an undo copy exists.
  SetMenuItemEnabled(menu, kItemUndo, a->entryModified && a->undoCopy);
  SetMenuItemEnabled(menu, kItemCut, picture);
  SetMenuItemEnabled(menu, kItemCopy, picture);
  SetMenuItemEnabled(menu, kItemClear, picture);
  SetMenuItemEnabled(menu, kItemPaste, GetScrap(0, kPictureType, nullptr) >= 0);
  SetMenuItemEnabled(menu, kItemSelectAll, false);
}

void FramePictureEntry(AreaRecord* a, bool march) {
  if (march) {
    // Each march moves the pattern down one row, and row 7 wraps around to row 0.
    uint8_t last = gAnts.pat[7];
    for (int k = 7; k > 0; --k) gAnts.pat[k] = gAnts.pat[k - 1];
    gAnts.pat[0] = last;
  }
  static const Pattern kBlack = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  PenSize(1, 1);
  PenMode(patCopy);
  PenPat(&gAnts);
  FrameRect(&a->entryRect);
  // The pen is left solid black for any drawing that follows.
  PenPat(&kBlack);
}

}  // namespace gridora
