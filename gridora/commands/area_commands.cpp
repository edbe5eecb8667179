// Area-wide commands: rows, scrolling, the current row, options, dividers,
// corner colours, lines and padding, methods, resizing and sorting.
#include "gridora/commands/area_commands.h"

#include <algorithm>
#include <cstring>

#include "gridora/paint/paint.h"
#include "gridora/paint/scroll_bar_controls.h"
#include "gridora/records/area_record.h"
#include "gridora/records/area_window.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/color_lookup.h"
#include "gridora/records/column_changes.h"
#include "gridora/records/row_attributes.h"
#include "gridora/select/cell_selection.h"
#include "gridora/select/row_selection.h"
#include "gridora/select/sort.h"
#include "gridora/select/sort_editor.h"
#include "host/plugin_abi.h"
#include "platform/controls/controls.h"
#include "platform/memory/handles.h"

namespace gridora {

// Longest method name kept by SetAreaMethodsCmd; longer names are cut to this many characters.
constexpr int kMethodMax = 31;

// The smallest element count of the column arrays (their common size).
static int CommonArraySize(AreaRecord* a) {
  int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  int common = -1;
  // A null column list runs no iterations, so the result is 0.
  for (int i = 0; cols && i < total; ++i) {
    // Columns without an array add nothing to the minimum.
    if (!cols[i].arrayRef) continue;
    // The data block holds element 0 (a spare slot) and then the rows.
    Size bytes = GetHandleSize(cols[i].arrayRef);
    ColumnArray d;
    // The handle's lock state is saved and put back, so the lock taken for DescribeArray does not
    // outlast this call.
    int8_t state = HGetState(cols[i].arrayRef);
    HLock(cols[i].arrayRef);
    bool ok = hostbridge::DescribeArray(cols[i].arrayRef, ColumnArrays(a)[i].kind, &d);
    HSetState(cols[i].arrayRef, state);
    if (!ok) continue;
    int32_t each = hostbridge::ElementBytes(d);
    // One element is taken off for the spare slot: 44 data bytes of 4-byte elements give 10 rows.
    // A boolean array with no element size counts bits of the whole handle, so 2 bytes give 15
    // rows. Any other kind without an element size counts 0.
    int32_t n = each > 0 ? d.bytes / each - 1
                         : (ColumnArrays(a)[i].kind == kTypeBooleanArray ? int32_t(bytes) * 8 - 1 : 0);
    // The bound keeps the count within the int16 row count.
    n = std::clamp<int32_t>(n, 0, 32767);
    common = common < 0 ? n : std::min(common, n);
  }
  // With no describable array the common size is 0.
  return std::max(common, 0);
}

void SetRowCountCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Nothing happens in field mode, not even a redraw.
  if (a->fieldModeInfo) return;
  int rows = p.Int(1);
  bool set = false;
  // A count of -1, or a call made during the entry method, changes nothing and only invalidates
  // the area.
  if (rows != -1 && !a->inEntryMethod) {
    EntryGivesWay(a, false);  // an entry on a row that goes writes nothing
    // The area is fetched again after EntryGivesWay and checked for field mode once more before
    // use.
    a = CurrentArea();
    if (a->fieldModeInfo) return;
    int common = CommonArraySize(a);
    a = CurrentArea();
    // -2, or a count above the common array size, gives the common size; negatives give 0. With a
    // common size of 10, 25 gives 10, -5 gives 0, 7 gives 7.
    a->rowCount = int16_t((rows == -2 || rows > common) ? common : std::max(rows, 0));
    // The selection bits follow the row count only in row selection mode.
    if (a->rowSelectionMode) ResizeBitBlock(&a->selectionBits, a->rowCount);
    SyncCellSelection(CurrentArea());
    a = CurrentArea();
    ResizeRowAttributes(a);
    ResizeCellAttributes(a);
    set = true;
  }
  // The area plus 4 pixels on each side is redrawn; a new layout is asked for only when the count
  // was set.
  if (!a->reinitPending) {
    Rect r = a->areaRect;
    InsetRect(&r, -4, -4);
    InvalidateRect(a, &r);
    if (set) a->layoutPending = 1;
  }
}

static int16_t Toggle(int16_t value, int16_t code, int16_t current) {
  // -1 flips the current setting, -2 turns it on, -3 off; any other code yields the value passed,
  // which callers give as 0.
  if (code == -1) return current ? 0 : 1;
  if (code == -2) return 1;
  if (code == -3) return 0;
  return value;
}

void ScrollToCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int row = p.Int(1), column = p.Int(2);
  // Both zero only redraws the scroll bars and scrolls nothing.
  if (row == 0 && column == 0) {
    DrawScrollBars(a);
    return;
  }
  bool geometry = false;
  int16_t newV = a->vScrollValue, newH = a->hScrollValue;
  if (row <= -1 && row >= -3) {
    a->verticalBarShown = Toggle(0, int16_t(row), a->verticalBarShown);
    geometry = true;
  } else {
    // The 1-based row becomes a 0-based scroll value; 0 and 1 both give 0.
    newV = int16_t(std::max(row - 1, 0));  // 0 is the first row, as 1 is
  }
  if (column <= -1 && column >= -3) {
    a->hScrollShown = Toggle(0, int16_t(column), a->hScrollShown);
    a->horizontalBarFixed = 1;
    geometry = true;
  } else {
    // Locked columns do not scroll: column 5 with 2 locked gives a value of 2.
    newH = int16_t(std::max(column - 1 - a->lockedColumns, 0));
  }
  if (geometry) RefreshArea(a);
  // While a layout is pending the values are stored unclamped and no scrolling is drawn.
  if (a->reinitPending || a->layoutPending) {
    a->vScrollValue = newV;
    a->hScrollValue = newH;
    return;
  }
  // Values are held to the scroll maximum and the area scrolls by the difference only.
  newV = std::min(newV, a->vScrollMax);
  newH = std::min(newH, a->hScrollMax);
  int dv = newV - a->vScrollValue, dh = newH - a->hScrollValue;
  if (dv || dh) ScrollBy(a, dh, dv);
}

void SetCurrentRowCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // The current row is ignored in row selection mode.
  if (a->rowSelectionMode != 0) return;
  // 1-based to 0-based; 0 or below becomes -1.
  a->pendingRow = int16_t(std::max(p.Int(1) - 1, -1));
  if (a->reinitPending || a->layoutPending) return;
  // The row is held to the last row: with 5 rows a request of 9 stores 8 and sets row 4.
  int16_t row = std::min<int16_t>(a->pendingRow, int16_t(a->rowCount - 1));
  if (row != a->currentRow) {
    a->currentRow = row;
    InvalidateRect(a, &a->listRect);
  }
  // -2 marks no pending row; GetCurrentRowCmd reports a pending row only when it is 0 or more.
  a->pendingRow = -2;
}

void SetColumnOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int total = TotalColumns(a);
  a->columnResize = p.Int(1);
  a->inDuring = p.Int(2);
  a->allowColumnLock = p.Int(3);
  // At least one column stays visible when any exist: 6 columns and a request of 9 hide 5 and show
  // 1.
  a->hiddenColumns = int16_t(std::clamp<int>(p.Int(4), 0, std::max(total - 1, 0)));
  a->columnCount = int16_t(total - a->hiddenColumns);
  a->displayPixelWidth = p.Int(5);
  a->columnMoveMode = p.Int(6);
  a->acceptsColumnMoves = p.Int(7);
}

void SetDividersCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Each flag records whether the pattern lookup succeeded; colours are set only when colour is
  // available.
  a->columnDividerPatternSet = LookupPatternSpec(p.Counted(1), a->columnDividerPattern) ? 1 : 0;
  a->rowDividerPatternSet = LookupPatternSpec(p.Counted(4), a->rowDividerPattern) ? 1 : 0;
  if (ColorAvailable()) {
    LookupColorSpec(p.Counted(2), p.Int(3), &a->columnDividerColor);
    LookupColorSpec(p.Counted(5), p.Int(6), &a->rowDividerColor);
  }
}

void SetResizableCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  a->userResizable = p.Int(1);
  // Turning resizing off leaves the limits as they were.
  if (!a->userResizable) return;
  a->resizeStarted = 0;
  a->minWidth = p.Int(2);
  a->minHeight = p.Int(3);
  a->maxWidth = p.Int(4);
  a->maxHeight = p.Int(5);
  // Swapped limits are put back in order, so the minimum never exceeds the maximum.
  if (a->maxWidth < a->minWidth) std::swap(a->maxWidth, a->minWidth);
  if (a->maxHeight < a->minHeight) std::swap(a->maxHeight, a->minHeight);
}

void SetSortOrderCmd(const CommandCall& p) {
  // An entry that refuses to end keeps the order as it was, unsorted.
  if (!EntryGivesWay(CurrentArea(), true)) return;
  AreaRecord* a = CurrentArea();
  int16_t before[15];
  std::memcpy(before, a->sortOrder, sizeof before);
  for (int k = 0; k < 15; ++k) a->sortOrder[k] = p.Int(1 + k);
  bool laidOut = !a->reinitPending && !a->layoutPending;
  // The area is sorted only when laid out and the 15 keys changed; the record returned by the sort
  // is the one invalidated.
  if (laidOut && std::memcmp(before, a->sortOrder, sizeof before) != 0) {
    a = SortAreaLocked(a);
    Rect r = a->areaRect;
    InsetRect(&r, -4, -4);
    InvalidateRect(a, &r);
  }
}


void SetRowOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // The selection bits are resized only when the mode changes to a nonzero one.
  if (a->rowSelectionMode != p.Int(1)) {
    a->rowSelectionMode = p.Int(1);
    if (a->rowSelectionMode) ResizeBitBlock(&a->selectionBits, a->rowCount);
  }
  a->noSelection = p.Int(2);
  a->rowMoveMode = p.Int(3);
  a->acceptsRowMoves = p.Int(4);
  a->rowMoveWithData = p.Int(5);
  a->disableRowHighlight = p.Int(6);
}

void SetHeaderOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  a->hideHeaders = p.Int(1);
  a->areaSelectedMode = p.Int(2);
  // An empty string keeps the current key; otherwise its first character is used.
  if (p.Counted(3)[0]) a->commandKey = p.Counted(3)[1];
  a->showFooters = p.Int(4);
  a->useModernLook = p.Int(5);
}

void SetCopyOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  a->includeHiddenColumns = p.Int(1);
  if (p.Counted(2)[0]) a->fieldDelimiter = p.Counted(2)[1];
  if (p.Counted(3)[0]) a->recordDelimiter = p.Counted(3)[1];
  // Unlike the delimiters, an empty wrapper string clears the wrapper to 0.
  a->fieldWrapper = p.Counted(4)[0] ? p.Counted(4)[1] : 0;
}

void SetLockedColumnsCmd(const CommandCall& p) {
  CurrentArea()->lockedColumns = int16_t(std::clamp<int>(p.Int(1), 0, kMaxLockedColumns));
}

void SetCornerColorCmd(const CommandCall& p) {
  if (!ColorAvailable()) return;
  AreaRecord* a = CurrentArea();
  RGBColor* corners[] = {&a->upperRightColor, &a->nextToFooterColor, &a->lowerLeftColor, &a->lowerRightColor};
  int which = p.Int(1);
  // Index 0 is upper right, 1 next to the footer, 2 lower left, 3 lower right; others are ignored.
  if (which >= 0 && which <= 3) LookupColorSpec(p.Counted(2), p.Int(3), corners[which]);
}

void SetSortOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  a->sortInDuring = p.Int(1);
  a->allowUserSort = p.Int(2);
  a->sortEditor = p.Int(3);
  StoreCounted(a->sortEditorPrompt, sizeof a->sortEditorPrompt, p.Counted(4), 81);
  a->showSortOrder = p.Int(5);
  a->showSortDirIndicator = p.Int(6);
}

void GetScrollPositionCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Both are 1-based; the column adds back the locked columns that ScrollToCmd took off.
  p.SetInt(1, int16_t(a->vScrollValue + 1));
  p.SetInt(2, int16_t(a->lockedColumns + a->hScrollValue + 1));
}

void GetCurrentRowCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // A pending row is reported before the current row; an area without rows reports 0.
  if (a->pendingRow >= 0) p.ResultLong(a->pendingRow + 1);
  else if (a->rowCount > 0) p.ResultLong(a->currentRow + 1);
  else p.ResultLong(0);
}

void GetClickedColumnCmd(const CommandCall& p) { p.ResultLong(CurrentArea()->clickedColumn + 1); }
void GetLockedColumnsCmd(const CommandCall& p) { p.ResultLong(CurrentArea()->lockedColumns); }

void GetSortOrderCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  for (int k = 0; k < 15; ++k) p.SetInt(1 + k, a->sortOrder[k]);
}

void RunSortEditorCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  bool sorted = false;
  // The editor runs only when no reinitialisation is pending and columns exist; the result is 1
  // only when it sorted.
  if (!a->reinitPending && TotalColumns(a) > 0) {
    sorted = RunSortEditorDialog(a);
    a = CurrentArea();
    if (sorted) {
      Rect r = a->areaRect;
      InsetRect(&r, -4, -4);
      InvalidateRect(a, &r);
    }
  }
  p.ResultLong(sorted ? 1 : 0);
}

void SetLinesAndPaddingCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Line counts must be above 0 and paddings 0 or more; other values keep the setting.
  if (p.Int(1) > 0) a->headerLines = p.Int(1);
  if (p.Int(2) >= 0) a->headerPadding = p.Int(2);
  if (p.Int(3) > 0) a->rowLines = p.Int(3);
  if (p.Int(4) >= 0) a->rowPadding = p.Int(4);
  if (p.Int(5) > 0) a->footerLines = p.Int(5);
  if (p.Int(6) >= 0) a->footerPadding = p.Int(6);
}

void SetAreaMethodsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  StoreCounted(a->onAreaEntryMethod, sizeof a->onAreaEntryMethod, p.Counted(1), kMethodMax);
  StoreCounted(a->onAreaExitMethod, sizeof a->onAreaExitMethod, p.Counted(2), kMethodMax);
}

void ApplyWindowSizeCmd(const CommandCall&) {
  AreaRecord* a = CurrentArea();
  // Only a pending request (from an update below the minimum size) sizes
  // the window, once; with none the window keeps its size.
  if (a->requestedWindowWidth > 0 && a->requestedWindowHeight > 0) {
    // The request is cleared before SizeWindow, so it sizes the window only once.
    const int16_t w = a->requestedWindowWidth, h = a->requestedWindowHeight;
    a->requestedWindowWidth = a->requestedWindowHeight = 0;
    SizeWindow(a, w, h);
    a = CurrentArea();
  }
  a->windowResized = 1;
  // In cell selection mode nothing is kept; row selection keeps the selection, otherwise the
  // current row is made pending again.
  if (!a->cellSelectionMode) {
    if (a->rowSelectionMode) a->keepSelection = 1;
    else a->pendingRow = a->currentRow;
  }
}
}  // namespace gridora
