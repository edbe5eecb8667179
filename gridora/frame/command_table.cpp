#include "gridora/frame/command_table.h"

#include <array>

#include "gridora/frame/drag_binding.h"
#include "gridora/input/cell_entry.h"
#include "gridora/layout/field_mode.h"
#include "gridora/layout/row_attributes.h"
#include "gridora/model/area_commands.h"
#include "gridora/model/cell_attributes.h"

namespace gridora {
namespace {

constexpr CommandEntry kCommands[] = {
    {3, "SetDropAreaValues", nullptr},
    {4, "IsDragAvailable", IsDragAvailableCmd},
    {5, "SetDropAreaCodes", nullptr},
    {6, "RefreshPropertiesDialog", nullptr},
    // Columns and arrays.
    {8, "SetColumnArrays", SetColumnArraysCmd},
    {9, "InsertColumnArrays", InsertColumnArraysCmd},
    {10, "SetColumnArraysByName", SetColumnArraysByNameCmd},
    {11, "InsertColumnArraysByName", InsertColumnArraysByNameCmd},
    {12, "DeleteColumns", DeleteColumnsCmd},
    {13, "SetRowCount", SetRowCountCmd},
    {14, "SetColumnWidths", SetColumnWidthsCmd},
    {15, "SetColumnHeaders", SetColumnHeadersCmd},
    {16, "SetColumnFormat", SetColumnFormatCmd},
    {17, "SetColumnListFont", SetColumnListFontCmd},
    // Options.
    {18, "SetRowOptions", SetRowOptionsCmd},
    {19, "SetColumnOptions", SetColumnOptionsCmd},
    {20, "SetHeaderOptions", SetHeaderOptionsCmd},
    {21, "SetCopyOptions", SetCopyOptionsCmd},
    {22, "SetColumnHeaderFont", SetColumnHeaderFontCmd},
    // Scrolling and selection.
    {23, "ScrollTo", ScrollToCmd},
    {24, "SetCurrentRow", SetCurrentRowCmd},
    {25, "SetSelectedRows", nullptr},
    {26, "SetLockedColumns", SetLockedColumnsCmd},
    // Colours and dividers.
    {27, "SetColumnForeColors", SetColumnForeColorsCmd},
    {28, "SetColumnForeColors2", SetColumnForeColorsCmd},
    {29, "SetColumnBackColors", SetColumnBackColorsCmd},
    {30, "SetAllBackColors", SetAllBackColorsCmd},
    {31, "SetCornerColor", SetCornerColorCmd},
    {32, "SetDividers", SetDividersCmd},
    // Sorting and queries.
    {33, "SetSortOptions", SetSortOptionsCmd},
    {34, "SetSortOrder", SetSortOrderCmd},
    {35, "GetColumnWidths", GetColumnWidthsCmd},
    {36, "GetScrollPosition", GetScrollPositionCmd},
    {37, "GetCurrentRow", GetCurrentRowCmd},
    {38, "GetSelectedRows", nullptr},
    {39, "GetClickedColumn", GetClickedColumnCmd},
    {40, "GetLockedColumns", GetLockedColumnsCmd},
    {41, "GetRowMove", nullptr},
    {42, "GetColumnMove", nullptr},
    {43, "GetSortOrder", GetSortOrderCmd},
    {44, "RunSortEditor", RunSortEditorCmd},
    {45, "SetLinesAndPadding", SetLinesAndPaddingCmd},
    // Row styles, stored settings and footers.
    {46, "SetRowStyle", SetRowStyleCmd},
    {47, "SetRowColors", SetRowColorsCmd},
    {48, "SaveSettings", nullptr},
    {49, "RestoreSettings", nullptr},
    {50, "SetColumnFooters", SetColumnFootersCmd},
    {51, "SetColumnFooterFont", SetColumnFooterFontCmd},
    // Cell selection and cell attributes.
    {52, "SetCellSelection", nullptr},
    {53, "SetSelectedCells", nullptr},
    {54, "GetSelectedCells", nullptr},
    {55, "SetCellFont", SetCellFontCmd},
    {56, "GetCellFont", GetCellFontCmd},
    {57, "SetCellColors", SetCellColorsCmd},
    {58, "GetCellColor", GetCellColorCmd},
    {59, "SetCellEnterable", SetCellEnterableCmd},
    {60, "GetCellEnterable", GetCellEnterableCmd},
    // Methods and window size.
    {61, "SetAreaMethods", SetAreaMethodsCmd},
    {62, "SetResizable", SetResizableCmd},
    {63, "ApplyWindowSize", ApplyWindowSizeCmd},
    // Cell entry.
    {64, "SetCellEnterability", SetCellEnterabilityCmd},
    {65, "SetEntryFilter", SetEntryFilterCmd},
    {66, "SetEntryMethods", SetEntryMethodsCmd},
    {67, "SetEntryOptions", SetEntryOptionsCmd},
    {68, "GetEntryCell", GetEntryCellCmd},
    {69, "GetLastEntryCell", GetLastEntryCellCmd},
    {70, "GetEntryModified", GetEntryModifiedCmd},
    {71, "GotoCell", GotoCellCmd},
    {72, "SkipCell", SkipCellCmd},
    {73, "EndEntry", EndEntryCmd},
    {74, "SetEntrySelection", SetEntrySelectionCmd},
    {75, "GetEntrySelection", GetEntrySelectionCmd},
    {76, "SetBooleanControls", SetBooleanControlsCmd},
    // Drag and drop.
    {77, "SetSourceDragCodes", nullptr},
    {78, "SetDestinationDragCodes", nullptr},
    {79, "SetDragOptions", nullptr},
    {80, "GetDragSourceRow", nullptr},
    {81, "GetDragSourceColumn", nullptr},
    {82, "GetDragDestination", nullptr},
    {83, "GetDropKind", nullptr},
    {84, "GetDropRow", nullptr},
    {85, "GetDropColumn", nullptr},
    // Field mode.
    {86, "SetMainTable", SetMainTableCmd},
    {87, "SetFieldColumns", SetFieldColumnsCmd},
    {88, "InsertFieldColumns", InsertFieldColumnsCmd},
    {89, "DeleteFieldColumns", DeleteFieldColumnsCmd},
    {90, "ReloadRecords", ReloadRecordsCmd},
    {91, "SetRecordWindow", SetRecordWindowCmd},
};

// Command number -> position in kCommands + 1 (0: no command).
constexpr std::array<uint8_t, kLastCommand + 1> MakeIndex() {
  std::array<uint8_t, kLastCommand + 1> index{};
  for (size_t k = 0; k < std::size(kCommands); ++k) index[size_t(kCommands[k].number)] = uint8_t(k + 1);
  return index;
}
constexpr auto kIndex = MakeIndex();

}  // namespace

std::span<const CommandEntry> CommandTable() { return kCommands; }

const CommandEntry* FindCommand(int32_t selector) {
  if (selector < 0 || selector > kLastCommand || !kIndex[size_t(selector)]) return nullptr;
  return &kCommands[kIndex[size_t(selector)] - 1];
}

void RunCommand(int32_t selector, void* params, void* result) {
  const CommandEntry* e = FindCommand(selector);
  if (e && e->run) e->run(CommandCall{static_cast<void**>(params), result});
}

}  // namespace gridora
