// The Edit menu while a cell entry is open: undo, cut, copy, paste, clear,
// select all and the menu's state. Without an open entry nothing is taken
// and the list's own commands and state apply.
//
// The menu the host passes with the menu-update event (its message) is a
// block whose first 32-bit word holds the enable flags: bit n enables item n
// (1 Undo, 3 Cut, 4 Copy, 5 Paste, 6 Clear, 7 Select All).
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

enum EditMenuItem : int {
  kItemUndo = 1,
  kItemCut = 3,
  kItemCopy = 4,
  kItemPaste = 5,
  kItemClear = 6,
  kItemSelectAll = 7
};

// Keeps the open text editor's text and selection as the undo copy (and
// counts the entry as modified); the next key starts a new typing run.
void TakeEntryUndoCopy(AreaRecord* a);
bool EntryCopy(AreaRecord* a);
// Undo, cut, paste or clear (area events 30, 31, 33, 34) on the open entry.
void EntryEditCommand(AreaRecord* a, uint16_t what);
bool EntryTakesSelectAll(AreaRecord* a);
bool EntryTakesMenuUpdate(AreaRecord* a, uint32_t menu);
// The Edit menu's state when no entry takes it.
void UpdateEditMenu(AreaRecord* a, uint32_t menu);

// Reads and sets an item's enable flag in a menu block.
bool MenuItemEnabled(Handle menu, int item);
void SetMenuItemEnabled(Handle menu, int item, bool on);

}  // namespace gridora
