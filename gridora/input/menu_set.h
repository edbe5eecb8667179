// Hierarchical menu sets: a block, prepared by the host's side, holding a
// tree of menus, the choice made last time, the marking mode and the names
// of host arrays that follow the choice. A pop-up cell bound to a set shows
// the whole tree, records the choice in the set, marks the chosen item and
// selects the element of the arrays bound to the menus.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace gridora {

// The block's layout (byte offsets; 16-bit values little-endian).
namespace menuset {
constexpr int kTag = 0;  // 'HRKB'
constexpr int kMenuCount = 96;
constexpr int kChosenMenu = 98;   // menu index of the last choice (0 = root)
constexpr int kChosenItem = 100;  // its item
constexpr int kPopupItem = 102;   // root item placed under the pointer
constexpr int kMarkChar = 104;    // 1 byte
constexpr int kMarkMode = 106;    // 1 one marked item, 2 toggled marks, else none
constexpr int kFontName = 360;    // counted
constexpr int kFontSize = 424;
constexpr int kChoiceChanged = 428;  // 1 when the last pop-up chose another menu or item
constexpr int kMenus = 1046;         // menuCount entries of kEntrySize bytes
constexpr int kEntrySize = 44;
// In a menu entry: the menu handle, 2 unused bytes, the parent's index, the
// parent's item that opens the menu, the counted name of the bound array.
constexpr int kEntryMenu = 0, kEntryParent = 6, kEntryParentItem = 8, kEntryArray = 10;
constexpr int kArrayNameBytes = 34;
}  // namespace menuset

// Whether a handle is a menu set (a block starting with 'HRKB').
bool IsMenuSet(Handle set);

// Shows the set's root at a global point (top, left) with its `popupItem`
// under the pointer, and applies the choice to the set: `chosenMenu`,
// `chosenItem`, `choiceChanged`, the marks, the bound arrays and
// `popupItem`. Returns the pop-up's (runtime menu id << 16) | item, 0 when
// nothing was chosen or the set is not a valid set (nothing changes then but
// `choiceChanged`, which becomes 0).
int32_t popUpMenuSet(Handle set, int16_t top, int16_t left);

// The text of the set's chosen item (empty when none).
void MenuSetChosenText(Handle set, Str255 text);

}  // namespace gridora
