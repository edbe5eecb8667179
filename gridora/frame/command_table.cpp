/*
 * Holds the plug-in's command table and looks commands up by number. Each entry pairs a command
 * number with the name and parameter kinds the host declares and the handler to run. A
 * compile-time index maps each number straight to its entry, so FindCommand needs no search.
 * GridoraEntry calls HostPassesParameters before it reads any parameter, and only after that does
 * it call RunCommand, which wraps the host's parameter array and result pointer in a CommandCall
 * for the handler.
 */
#include "gridora/frame/command_table.h"

#include <array>

#include "gridora/commands/area_commands.h"
#include "gridora/commands/attribute_commands.h"
#include "gridora/fields/field_mode.h"
#include "gridora/frame/drag_handlers.h"
#include "gridora/input/cell_entry.h"
#include "gridora/input/drag_codes.h"
#include "gridora/input/moves.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/select/cell_selection.h"
#include "gridora/select/row_selection.h"
#include "gridora/state/properties_dialog.h"
#include "gridora/state/settings_blob.h"
#include "host/host_bridge.h"

namespace gridora {
namespace {

// Entries stay in ascending number order with no repeats, as CommandTable promises. Numbers 0, 1,
// 2 and 7 have no entry. The kinds string is what HostPassesParameters hands to the host for
// checking. Entries 27 and 28 name the same handler, so both numbers run the same code.
constexpr CommandEntry kCommands[] = {
    {3, "SetDropAreaValues", "L;I;I", SetDropAreaValuesCmd},
    {4, "IsDragAvailable", "I", IsDragAvailableCmd},
    {5, "SetDropAreaCodes", "L;S{10}", SetDropAreaCodesCmd},
    {6, "RefreshPropertiesDialog", "", RefreshPropertiesDialogCmd},
    // Columns and arrays.
    {8, "SetColumnArrays", "L;I;I;V{255}", SetColumnArraysCmd},
    {9, "InsertColumnArrays", "L;I;I;V{255}", InsertColumnArraysCmd},
    {10, "SetColumnArraysByName", "L;I;I;S{255}", SetColumnArraysByNameCmd},
    {11, "InsertColumnArraysByName", "L;I;I;S{255}", InsertColumnArraysByNameCmd},
    {12, "DeleteColumns", "L;I;I", DeleteColumnsCmd},
    {13, "SetRowCount", "L;I", SetRowCountCmd},
    {14, "SetColumnWidths", "L;I;I;I{255}", SetColumnWidthsCmd},
    {15, "SetColumnHeaders", "L;I;I;S{255}", SetColumnHeadersCmd},
    {16, "SetColumnFormat", "L;I;S;I;I;I;I", SetColumnFormatCmd},
    {17, "SetColumnListFont", "L;I;S;I;I", SetColumnListFontCmd},
    // Options.
    {18, "SetRowOptions", "L;I;I;I;I;I;I", SetRowOptionsCmd},
    {19, "SetColumnOptions", "L;I;I;I;I;I;I;I", SetColumnOptionsCmd},
    {20, "SetHeaderOptions", "L;I;I;S;I;I", SetHeaderOptionsCmd},
    {21, "SetCopyOptions", "L;I;S;S;S", SetCopyOptionsCmd},
    {22, "SetColumnHeaderFont", "L;I;S;I;I", SetColumnHeaderFontCmd},
    // Scrolling and selection.
    {23, "ScrollTo", "L;I;I", ScrollToCmd},
    {24, "SetCurrentRow", "L;I", SetCurrentRowCmd},
    {25, "SetSelectedRows", "L;V", SetSelectedRowsCmd},
    {26, "SetLockedColumns", "L;I", SetLockedColumnsCmd},
    // Colours and dividers.
    {27, "SetColumnForeColors", "L;I;S;I;S;I;S;I", SetColumnForeColorsCmd},
    {28, "SetColumnForeColors2", "L;I;S;I;S;I;S;I", SetColumnForeColorsCmd},
    {29, "SetColumnBackColors", "L;I;S;I;S;I;S;I", SetColumnBackColorsCmd},
    {30, "SetAllBackColors", "L;S;I;S;I;S;I", SetAllBackColorsCmd},
    {31, "SetCornerColor", "L;I;S;I", SetCornerColorCmd},
    {32, "SetDividers", "L;S;S;I;S;S;I", SetDividersCmd},
    // Sorting and queries.
    {33, "SetSortOptions", "L;I;I;I;S;I;I", SetSortOptionsCmd},
    {34, "SetSortOrder", "L;I{15}", SetSortOrderCmd},
    {35, "GetColumnWidths", "L;I;I;I{255}", GetColumnWidthsCmd},
    {36, "GetScrollPosition", "L;I;I", GetScrollPositionCmd},
    {37, "GetCurrentRow", "L", GetCurrentRowCmd},
    {38, "GetSelectedRows", "L;V", GetSelectedRowsCmd},
    {39, "GetClickedColumn", "L", GetClickedColumnCmd},
    {40, "GetLockedColumns", "L", GetLockedColumnsCmd},
    {41, "GetRowMove", "L;I;I;L", GetRowMoveCmd},
    {42, "GetColumnMove", "L;I;I;L", GetColumnMoveCmd},
    {43, "GetSortOrder", "L;I{15}", GetSortOrderCmd},
    {44, "RunSortEditor", "L", RunSortEditorCmd},
    {45, "SetLinesAndPadding", "L;I;I;I;I;I;I", SetLinesAndPaddingCmd},
    // Row styles, stored settings and footers.
    {46, "SetRowStyle", "L;I;I;S", SetRowStyleCmd},
    {47, "SetRowColors", "L;I;S;I;S;I", SetRowColorsCmd},
    {48, "SaveSettings", "L;B", SaveSettingsCmd},
    {49, "RestoreSettings", "L;B", RestoreSettingsCmd},
    {50, "SetColumnFooters", "L;I;I;S{255}", SetColumnFootersCmd},
    {51, "SetColumnFooterFont", "L;I;S;I;I", SetColumnFooterFontCmd},
    // Cell selection and cell attributes.
    {52, "SetCellSelection", "L;I;I;I", SetCellSelectionCmd},
    {53, "SetSelectedCells", "L;I;I;I;I;V", SetSelectedCellsCmd},
    {54, "GetSelectedCells", "L;I;I;I;I;V", GetSelectedCellsCmd},
    {55, "SetCellFont", "L;I;I;I;I;V;I;S", SetCellFontCmd},
    {56, "GetCellFont", "L;I;I;I;S", GetCellFontCmd},
    {57, "SetCellColors", "L;I;I;I;I;V;S;I;S;I", SetCellColorsCmd},
    {58, "GetCellColor", "L;I;I;I;I", GetCellColorCmd},
    {59, "SetCellEnterable", "L;I;I;I;I;V;I", SetCellEnterableCmd},
    {60, "GetCellEnterable", "L;I;I;I", GetCellEnterableCmd},
    // Methods and window size.
    {61, "SetAreaMethods", "L;S;S", SetAreaMethodsCmd},
    {62, "SetResizable", "L;I;I;I;I;I", SetResizableCmd},
    {63, "ApplyWindowSize", "L", ApplyWindowSizeCmd},
    // Cell entry.
    {64, "SetCellEnterability", "L;I;I;V;L", SetCellEnterabilityCmd},
    {65, "SetEntryFilter", "L;I;S", SetEntryFilterCmd},
    {66, "SetEntryMethods", "L;S;S", SetEntryMethodsCmd},
    {67, "SetEntryOptions", "L;I;I;I;I;I;S;I", SetEntryOptionsCmd},
    {68, "GetEntryCell", "L;I;I", GetEntryCellCmd},
    {69, "GetLastEntryCell", "L;I;I", GetLastEntryCellCmd},
    {70, "GetEntryModified", "L", GetEntryModifiedCmd},
    {71, "GotoCell", "L;I;I", GotoCellCmd},
    {72, "SkipCell", "L", SkipCellCmd},
    {73, "EndEntry", "L", EndEntryCmd},
    {74, "SetEntrySelection", "L;L;L", SetEntrySelectionCmd},
    {75, "GetEntrySelection", "L;L;L", GetEntrySelectionCmd},
    {76, "SetBooleanControls", "L;I;I", SetBooleanControlsCmd},
    // Drag and drop.
    {77, "SetSourceDragCodes", "L;I;S{10}", SetSourceDragCodesCmd},
    {78, "SetDestinationDragCodes", "L;I;S{10}", SetDestinationDragCodesCmd},
    {79, "SetDragOptions", "L;I;I;I;I", SetDragOptionsCmd},
    {80, "GetDragSourceRow", "L;I", GetDragSourceRowCmd},
    {81, "GetDragSourceColumn", "L;I", GetDragSourceColumnCmd},
    {82, "GetDragDestination", "L;L;I", GetDragDestinationCmd},
    {83, "GetDropKind", "L;I", GetDropKindCmd},
    {84, "GetDropRow", "L;I", GetDropRowCmd},
    {85, "GetDropColumn", "L;I", GetDropColumnCmd},
    // Field mode.
    {86, "SetMainTable", "L;I", SetMainTableCmd},
    {87, "SetFieldColumns", "L;I;I;I;I{15}", SetFieldColumnsCmd},
    {88, "InsertFieldColumns", "L;I;I;I;I{15}", InsertFieldColumnsCmd},
    {89, "DeleteFieldColumns", "L;I;I", DeleteFieldColumnsCmd},
    {90, "ReloadRecords", "L;I", ReloadRecordsCmd},
    {91, "SetRecordWindow", "L;L;L", SetRecordWindowCmd},
};

// Command number -> position in kCommands + 1 (0: no command).
constexpr std::array<uint8_t, kLastCommand + 1> MakeIndex() {
  // Value-initialised to zero, so every number left without an entry reads 0, meaning "no
  // command".
  std::array<uint8_t, kLastCommand + 1> index{};
  // The position is stored plus one so that 0 stays free to mean "no command". For example, the
  // first entry (number 3) stores 1 in index[3], and the last (number 91) stores 88. All 88
  // positions fit in uint8_t. If a number were repeated, the later entry would overwrite the
  // earlier one.
  for (size_t k = 0; k < std::size(kCommands); ++k) index[size_t(kCommands[k].number)] = uint8_t(k + 1);
  return index;
}
// Built at compile time from kCommands, so a lookup is one bounds check and one array read.
constexpr auto kIndex = MakeIndex();

}  // namespace

// The whole array in declaration order, which is number order.
std::span<const CommandEntry> CommandTable() { return kCommands; }

const CommandEntry* FindCommand(int32_t selector) {
  // The range check comes before the index read, so negative selectors (the drag handlers, -1, -2)
  // and anything above 91 give nullptr without touching kIndex. Selector 7 is in range, but
  // kIndex[7] is 0, so it also gives nullptr. Selector 3 reads kIndex[3] == 1 and returns
  // &kCommands[0].
  if (selector < 0 || selector > kLastCommand || !kIndex[size_t(selector)]) return nullptr;
  return &kCommands[kIndex[size_t(selector)] - 1];
}

bool HostPassesParameters(int32_t selector) {
  const CommandEntry* e = FindCommand(selector);
  // A selector without an entry answers true, so initialisation, the area procedures and the drag
  // handlers carry on unchecked. For a command, the host is asked through its callback whether it
  // passes the entry's kinds for that selector. A false answer makes GridoraEntry return before it
  // reads even the area reference.
  return !e || HostPassesKinds(hostbridge::HostCallback(), selector, e->params);
}

void RunCommand(int32_t selector, void* params, void* result) {
  const CommandEntry* e = FindCommand(selector);
  // params is treated as an array of parameter pointers. With no entry or no handler nothing
  // happens, which is why selector 7 can be run with null parameters.
  if (e && e->run) e->run(CommandCall{static_cast<void**>(params), result});
}

}  // namespace gridora
