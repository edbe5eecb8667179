/*
 * Runs the Edit menu's commands and keeps the menu's enable flags in step while a cell entry is
 * open in an area. Text entries go through the area's text editor: Edit wraps each editor call so
 * it draws in the area's window and marks the entry modified when the text changes.
 * TakeEntryUndoCopy keeps the text and selection in the area record, and UndoText swaps that copy
 * with the current text. Picture entries hand their commands and menu updates to the picture
 * entry. After calls that allocate, the area record is fetched again with CurrentArea() before it
 * is used.
 */
#include "gridora/input/entry_editing.h"

#include <algorithm>
#include <cstring>

#include "gridora/input/cell_entry.h"
#include "gridora/input/picture_entry.h"
#include "gridora/records/field_window.h"
#include "platform/bits/bits.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// Null when no entry is open, so callers that get no editor skip the editor work.
TEPtr OpenEditor(AreaRecord* a) { return a->entryOpen ? EntryEditor(a) : nullptr; }

// Runs an editing call on the entry's editor in the area's window and notes
// a change of the text.
template <class F>
void Edit(AreaRecord* a, TEPtr te, F f) {
  // The caller's port is saved and put back, so the editor call can draw in the area's window
  // without changing where the caller draws.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (a->window) SetPort(a->window);
  // Only a real change of text marks the entry modified, so a select-all or a cut of an empty
  // selection leaves the flag as it was.
  std::string before = TEGetText(te);
  f(te);
  if (TEGetText(te) != before) a->entryModified = 1;
  SetPort(saved);
}

// The held copy becomes the text (with its selection) and the text as it
// was becomes the held copy: a second undo takes the first one back.
void UndoText(AreaRecord* a, TEPtr te) {
  // The held copy is detached before TakeEntryUndoCopy runs, so that its ReleaseHandle does not
  // dispose of it. The saved selection is read first because that call overwrites it. With text
  // "abc" and copy "ab", the text becomes "ab" and the copy "abc".
  Handle held = a->undoCopy;
  if (!held) return;
  int16_t start = a->undoSelStart, end = a->undoSelEnd;
  a->undoCopy = 0;
  TakeEntryUndoCopy(a);
  // TakeEntryUndoCopy allocates a handle, so the area record is fetched again.
  a = CurrentArea();
  // The bytes are copied out before the handle is disposed of.
  std::string text(DerefHandle(held), size_t(GetHandleSize(held)));
  DisposeHandle(held);
  Edit(a, te, [&](TEPtr t) {
    TESetText(text.data(), int32_t(text.size()), t);
    TESetSelect(start, end, t);
  });
  EntryPostDraw(CurrentArea());
}

// Tests one bit per row and stops at rowCount or at the end of the block. With rowCount 20 and a
// 2-byte block, only rows 0 to 15 are tested.
bool AnyRowSelected(const AreaRecord* a) {
  if (!a->selectionBits) return false;
  Size n = GetHandleSize(a->selectionBits);
  const char* p = DerefHandle(a->selectionBits);
  for (int r = 0; r < a->rowCount && r / 8 < n; ++r)
    if (BitTst(p, r)) return true;
  return false;
}

}  // namespace

// Empty text gives a zero-size handle and skips the copy. If NewHandle fails, the old copy and its
// selection stay. The selection is capped at 32767 because it is kept in 16 bits.
void TakeEntryUndoCopy(AreaRecord* a) {
  TEPtr te = OpenEditor(a);
  if (!te) return;
  std::string text = TEGetText(te);
  Handle copy = NewHandle(Size(text.size()));
  a = CurrentArea();
  if (!copy) return;
  if (!text.empty()) std::memcpy(DerefHandle(copy), text.data(), text.size());
  ReleaseHandle(&a->undoCopy);
  a->undoCopy = copy;
  a->undoSelStart = int16_t(std::min<int32_t>(te->selStart, 32767));
  a->undoSelEnd = int16_t(std::min<int32_t>(te->selEnd, 32767));
  a->entryModified = 1;
  a->undoTaken = 0;
}

// The block must hold at least the 4-byte flag word, and the item must be a bit of it (0 to 31).
bool MenuItemEnabled(Handle menu, int item) {
  if (!menu || GetHandleSize(menu) < 4 || item < 0 || item > 31) return false;
  return (GetField<uint32_t>(DerefHandle(menu), 0) >> item) & 1;
}

void SetMenuItemEnabled(Handle menu, int item, bool on) {
  if (!menu || GetHandleSize(menu) < 4 || item < 0 || item > 31) return;
  uint32_t flags = GetField<uint32_t>(DerefHandle(menu), 0);
  flags = on ? (flags | (1u << item)) : (flags & ~(1u << item));
  PutField<uint32_t>(DerefHandle(menu), 0, flags);
}

// Answers true whenever an entry is open, even without an editor, so the list does not copy rows
// too. A copy changes no text, so no undo copy is taken.
bool EntryCopy(AreaRecord* a) {
  TEPtr te = OpenEditor(a);
  if (!a->entryOpen) return false;
  if (a->entryKind == kEntryPicture) PictureEntryCommand(a, kAreaCopy);
  else if (te) TECopy(te);
  return true;
}

// Picture entries take every command. For text, the undo copy is taken before cut, paste or clear
// so that undo brings back the text from before the change. Undo takes no copy here because
// UndoText does the swap. Other commands fall to default and do nothing.
void EntryEditCommand(AreaRecord* a, uint16_t what) {
  if (a->entryOpen && a->entryKind == kEntryPicture) return PictureEntryCommand(a, what);
  TEPtr te = OpenEditor(a);
  if (!te) return;
  // Cut, paste and clear keep what they change and start a new typing run.
  if (what == kAreaCut || what == kAreaPaste || what == kAreaClear) TakeEntryUndoCopy(a);
  a = CurrentArea();
  switch (what) {
    case kAreaUndo: UndoText(a, te); break;
    case kAreaCut: Edit(a, te, [](TEPtr t) { TECut(t); }); break;
    case kAreaPaste: Edit(a, te, [](TEPtr t) { TEPaste(t); }); break;
    case kAreaClear: Edit(a, te, [](TEPtr t) { TEDelete(t); }); break;
    default: break;
  }
}

// True whenever an entry is open, so the list's own select-all does not run.
bool EntryTakesSelectAll(AreaRecord* a) {
  if (!a->entryOpen) return false;
  if (TEPtr te = OpenEditor(a)) Edit(a, te, [](TEPtr t) { TESelectAll(t); });
  return true;
}

// Undo needs a modified entry and a held copy. Cut, copy and clear need a non-empty selection.
// Paste depends on TECanPaste, and select all needs some text.
bool EntryTakesMenuUpdate(AreaRecord* a, uint32_t menu) {
  if (!a->entryOpen) return false;
  if (a->entryKind == kEntryPicture) {
    PictureEntryMenu(a, menu);
    return true;
  }
  TEPtr te = OpenEditor(a);
  bool selection = te && te->selStart != te->selEnd;
  SetMenuItemEnabled(menu, kItemUndo, te && a->entryModified && a->undoCopy);
  SetMenuItemEnabled(menu, kItemCut, selection);
  SetMenuItemEnabled(menu, kItemCopy, selection);
  SetMenuItemEnabled(menu, kItemClear, selection);
  SetMenuItemEnabled(menu, kItemPaste, te && TECanPaste());
  SetMenuItemEnabled(menu, kItemSelectAll, te && !TEGetText(te).empty());
  return true;
}

// Copy is enabled only outside field mode and outside cell selection. With row selection it needs
// at least one selected bit; otherwise it needs a current row. Cut and clear are always off, and
// undo and paste are not touched.
void UpdateEditMenu(AreaRecord* a, uint32_t menu) {
  bool rows = a->rowCount > 0;
  bool multi = a->rowSelectionMode != 0;
  bool copy = rows && !FieldInfoOf(a) && !a->cellSelectionMode && (multi ? AnyRowSelected(a) : a->currentRow >= 0);
  SetMenuItemEnabled(menu, kItemCut, false);
  SetMenuItemEnabled(menu, kItemCopy, copy);
  SetMenuItemEnabled(menu, kItemClear, false);
  SetMenuItemEnabled(menu, kItemSelectAll, rows && (multi || a->cellSelectionMode == 2));
}

}  // namespace gridora
