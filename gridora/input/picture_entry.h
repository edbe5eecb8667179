// The entry of a picture cell. It has no editor: the picture changes only
// through the Edit menu (cut, copy, paste and clear on the platform
// clipboard's 'PICT' entry, one level of undo) and Backspace, which clears
// it. Marching ants around the cell show that the entry is open.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

void OpenPictureEntry(AreaRecord* a);
// Undo, cut, copy, paste or clear (area events 30 to 34).
void PictureEntryCommand(AreaRecord* a, uint16_t what);
// The Edit menu's items for the picture entry.
void PictureEntryMenu(AreaRecord* a, Handle menu);
// The ants around the cell (the port is the area's window); `march` moves
// them on by one step first.
void FramePictureEntry(AreaRecord* a, bool march);

}  // namespace gridora
