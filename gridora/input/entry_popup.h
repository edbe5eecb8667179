// Where cell entry and the pop-up choice meet: the pop-up an entry opens,
// and the pop-up's way into and out of an entry. Cell entry
// (cell_entry.cpp) and the pop-up choice (popup_choice.cpp) include this
// header instead of each other's.
#pragma once
#include <string>

#include "gridora/records/area_record.h"

namespace gridora {

// Defined by the pop-up choice: the pop-up for (column, row) at `point` (local to the area's window).
// openedHere: the click opened no entry yet (the entry method runs with
// reason 10 and an editor is made for the choice); otherwise the open
// entry's method runs with reason 11. Either way the entry closes after the
// choice (or the cancel, which leaves the value as it was).
void PopupChoice(AreaRecord* a, int column, int row, Point point, bool openedHere);

// Defined by cell entry: the pop-up choice's way into and out of an entry:
// the methods (the exit method's answer), an editor opened without being
// shown (entryColumn and entryRow set), the editor's whole text replaced as
// an edit, the editor closed with the cell repainted, and the value written.
//
// Makes (column, row) the entry's cell and gives the entry its value: in
// field mode the row's record is loaded, else the element is copied to
// element 0. Returns -1 outside field mode, else whether the record loaded.
// May move blocks: the caller takes CurrentArea() again.
int PrepareEntryCell(AreaRecord* a, int column, int row);
// `loaded`: -1 outside field mode, else whether the row's record is loaded.
void RunCellEntryMethod(AreaRecord* a, int reason, int loaded = -1);
bool RunCellExitMethod(AreaRecord* a, int reason);
void OpenHiddenEditor(AreaRecord* a);
void ReplaceEntryText(AreaRecord* a, const std::string& text);
void CloseEntryEditor(AreaRecord* a);
// Writes the editor's value into the cell; false when the text is not a
// valid value of the column (the cell is left as it was).
bool CommitCellValue(AreaRecord* a);

}  // namespace gridora
