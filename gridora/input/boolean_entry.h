// The entry of a boolean cell: a check box, or a pair of radio buttons for
// true and false, laid over the cell (the column's boolean controls: 0 an
// untitled check box, 1 a check box titled with the true label, 2 radio
// buttons titled with both labels). Keys and clicks set the value; closing
// stores the first control's value in the cell's bit.
//
// Every call runs with the area's window as the port and the entry cell's
// font selected.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// Creates the controls over entryRect, set to the cell's value.
void OpenBooleanEditor(AreaRecord* a, bool value);
void DisposeBooleanEditor(AreaRecord* a);
// A typed character: the labels' initials, "T" and "Y" set true, "F" and "N"
// false, space toggles.
void BooleanEntryKey(AreaRecord* a, uint8_t c);
// A click in entryRect: the control released under the mouse takes it.
void BooleanEntryClick(AreaRecord* a, Point where);
// Erases the cell and draws the controls.
void DrawBooleanEditor(AreaRecord* a);
// The value the controls show.
bool BooleanEntryValue(const AreaRecord* a);
void MoveBooleanEditor(AreaRecord* a, int16_t dh, int16_t dv);

}  // namespace gridora
