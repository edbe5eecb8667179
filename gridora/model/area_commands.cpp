// Area-wide commands: rows, scrolling, the current row, options, dividers,
// corner colours, lines and padding, methods, resizing and sorting.
#include <algorithm>
#include <cstring>

#include "gridora/input/scroll_bars.h"
#include "gridora/paint/area_window.h"
#include "gridora/select/sort_editor.h"
#include "gridora/layout/layout.h"
#include "gridora/model/area_record.h"
#include "gridora/model/color_lookup.h"
#include "gridora/model/command_params.h"
#include "gridora/select/sort.h"
#include "platform/controls/controls.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// Longest entry or exit method name stored for the area, in characters.
constexpr int kMethodMax = 31;

// The smallest element count of the column arrays (their common size).
int CommonArraySize(AreaRecord* a) {
  int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  int common = -1;
  // Columns with no array, or whose array the host cannot describe, are skipped; if none is left,
  // common stays -1 and the result is 0.
  for (int i = 0; cols && i < total; ++i) {
    if (!cols[i].arrayRef) continue;
    // The data block holds element 0 (a spare slot) and then the rows.
    Size bytes = GetHandleSize(cols[i].arrayRef);
    ColumnArray d;
    int8_t state = HGetState(cols[i].arrayRef);
    // The handle is locked only while the host describes it, and its previous lock state is then
    // restored.
    HLock(cols[i].arrayRef);
    bool ok = hostbridge::DescribeArray(cols[i].arrayRef, ColumnArrays(a)[i].kind, &d);
    HSetState(cols[i].arrayRef, state);
    if (!ok) continue;
    int32_t each = hostbridge::ElementBytes(d);
    // Element count less the spare slot: a 4-byte kind in 44 bytes gives 11 - 1 = 10 rows. A
    // boolean array reports no element size, so it counts its handle's bits less one (2 bytes give
    // 15). Any other zero-size kind counts 0.
    int32_t n = each > 0 ? d.bytes / each - 1 : (ColumnArrays(a)[i].kind == kTypeBooleanArray ? int32_t(bytes) * 8 - 1 : 0);
    // Kept to 0..32767 so it fits the 16-bit row count.
    n = std::clamp<int32_t>(n, 0, 32767);
    common = common < 0 ? n : std::min(common, n);
  }
  return std::max(common, 0);
}

void ResizeBits(Handle* h, int bits) {
  // Bits are rounded up to whole bytes, so 10 bits take 2 bytes; a negative count gives an empty
  // block.
  Size bytes = (Size(std::max(bits, 0)) + 7) / 8;
  if (!*h) {
    *h = NewHandleClear(bytes);
    return;
  }
  Size old = GetHandleSize(*h);
  SetHandleSize(*h, bytes);
  // Only the grown tail is cleared, and only after a successful resize, so the existing bits keep
  // their values.
  if (MemError() == noErr && bytes > old) std::memset(DerefHandle(*h) + old, 0, size_t(bytes - old));
}

void SetRowCount(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  // While fieldModeInfo is set, the command does nothing.
  if (a->fieldModeInfo) return;
  int rows = p.i(1);
  bool set = false;
  // A count of -1, or a call made during the entry method, leaves the count alone and only
  // repaints.
  if (rows != -1 && !a->inEntryMethod) {
    int common = CommonArraySize(a);
    a = CurrentArea();
    // -2, or a count above the common array size, takes the common size; other negatives become 0.
    // For example, asking for 50 rows with 40-element arrays gives 40.
    a->rowCount = int16_t((rows == -2 || rows > common) ? common : std::max(rows, 0));
    // The selection bit blocks follow the new count: one bit per row, and in cell-selection mode 2
    // one bit per row × columnCount.
    if (a->rowSelectionMode) ResizeBits(&a->selectionBits, a->rowCount);
    if (a->cellSelectionMode == 2) ResizeBits(&a->cellSelectionBits, a->rowCount * a->columnCount);
    set = true;
  }
  // While a reinit is pending, nothing is invalidated. Otherwise the area, grown by 4 pixels on
  // each side, is repainted, and a layout is asked for only if the count was set.
  if (!a->reinitPending) {
    Rect r = a->areaRect;
    InsetRect(&r, -4, -4);
    InvalidateRect(a, &r);
    if (set) a->layoutPending = 1;
  }
}

// Codes: -1 flips current between 0 and 1, -2 forces 1, -3 forces 0, and any other code returns
// value.
int16_t Toggle(int16_t value, int16_t code, int16_t current) {
  if (code == -1) return current ? 0 : 1;
  if (code == -2) return 1;
  if (code == -3) return 0;
  return value;
}

void ScrollTo(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  int row = p.i(1), column = p.i(2);
  if (row == 0 && column == 0) {
    DrawScrollBars(a);
    return;
  }
  bool geometry = false;
  int16_t newV = a->vScrollValue, newH = a->hScrollValue;
  // For either coordinate, -1..-3 toggle that scroll bar instead of scrolling. Other nonzero
  // values are one-based targets, so row 5 becomes scroll value 4.
  if (row <= -1 && row >= -3) {
    a->verticalBarShown = Toggle(0, int16_t(row), a->verticalBarShown);
    geometry = true;
  } else if (row != 0) {
    newV = int16_t(std::max(row - 1, 0));
  }
  if (column <= -1 && column >= -3) {
    a->hScrollShown = Toggle(0, int16_t(column), a->hScrollShown);
    a->horizontalBarFixed = 1;
    geometry = true;
  } else if (column != 0) {
    // Locked columns do not scroll, so they are taken off the target: column 5 with 2 locked gives
    // value 2.
    newH = int16_t(std::max(column - 1 - a->lockedColumns, 0));
  }
  if (geometry) RefreshArea(a);
  // Before layout, the targets are only stored, without clamping, and nothing scrolls.
  if (a->reinitPending || a->layoutPending) {
    a->vScrollValue = newV;
    a->hScrollValue = newH;
    return;
  }
  // Each target is capped at its bar's maximum, and the area scrolls by the difference from the
  // current values.
  newV = std::min(newV, a->vScrollMax);
  newH = std::min(newH, a->hScrollMax);
  int dv = newV - a->vScrollValue, dh = newH - a->hScrollValue;
  if (dv || dh) ScrollBy(a, dh, dv);
}

void SetCurrentRow(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  // The command is ignored while row selection is on.
  if (a->rowSelectionMode != 0) return;
  // The one-based row is stored zero-based; 0 or any negative becomes -1.
  a->pendingRow = int16_t(std::max(p.i(1) - 1, -1));
  if (a->reinitPending || a->layoutPending) return;
  // The row is capped at the last row. Once it is applied, pendingRow goes back to -2.
  int16_t row = std::min<int16_t>(a->pendingRow, int16_t(a->rowCount - 1));
  if (row != a->currentRow) {
    a->currentRow = row;
    InvalidateRect(a, &a->listRect);
  }
  a->pendingRow = -2;
}

void SetColumnOptions(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  int total = TotalColumns(a);
  a->columnResize = p.i(1);
  a->inDuring = p.i(2);
  a->allowColumnLock = p.i(3);
  // Hidden columns are kept to 0..total-1, so at least one column stays counted when any exist.
  // For example, 5 columns with 9 hidden requested gives 4 hidden and columnCount 1.
  a->hiddenColumns = int16_t(std::clamp<int>(p.i(4), 0, std::max(total - 1, 0)));
  a->columnCount = int16_t(total - a->hiddenColumns);
  a->displayPixelWidth = p.i(5);
  a->columnMoveMode = p.i(6);
  a->acceptsColumnMoves = p.i(7);
}

void SetDividers(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  // Each pattern flag records whether its spec was found. Divider colours are looked up only when
  // colour is available.
  a->columnDividerPatternSet = LookupPatternSpec(p.s(1), a->columnDividerPattern) ? 1 : 0;
  a->rowDividerPatternSet = LookupPatternSpec(p.s(4), a->rowDividerPattern) ? 1 : 0;
  if (ColorAvailable()) {
    LookupColorSpec(p.s(2), p.i(3), &a->columnDividerColor);
    LookupColorSpec(p.s(5), p.i(6), &a->rowDividerColor);
  }
}

void SetResizable(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  a->userResizable = p.i(1);
  // Turning resizing off leaves the earlier bounds as they were.
  if (!a->userResizable) return;
  a->resizeStarted = 0;
  a->minWidth = p.i(2);
  a->minHeight = p.i(3);
  a->maxWidth = p.i(4);
  a->maxHeight = p.i(5);
  // Reversed bounds are swapped, so a minimum of 300 and a maximum of 100 become 100..300.
  if (a->maxWidth < a->minWidth) std::swap(a->maxWidth, a->minWidth);
  if (a->maxHeight < a->minHeight) std::swap(a->maxHeight, a->minHeight);
}

void SetSortOrder(const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  int16_t before[15];
  std::memcpy(before, a->sortOrder, sizeof before);
  for (int k = 0; k < 15; ++k) a->sortOrder[k] = p.i(1 + k);
  bool laidOut = !a->reinitPending && !a->layoutPending;
  // The rows are re-sorted only when the area is laid out and at least one of the 15 keys changed.
  if (laidOut && std::memcmp(before, a->sortOrder, sizeof before) != 0) {
    bool locked = LockColumnArrays(a);
    SortArea(a);
    a = CurrentArea();
    // The arrays are unlocked only if this call was the one that locked them.
    if (locked) UnlockColumnArrays(a);
    Rect r = a->areaRect;
    InsetRect(&r, -4, -4);
    InvalidateRect(a, &r);
  }
}

}  // namespace

// Returns false for any selector not handled here.
bool RunAreaOptionCommand(int32_t selector, const CommandParams& p) {
  AreaRecord* a = CurrentArea();
  switch (selector) {
    case 13: SetRowCount(p); return true;
    case 18:
      // The selection bits are resized only when the mode changes to a nonzero value; turning it
      // off keeps them.
      if (a->rowSelectionMode != p.i(1)) {
        a->rowSelectionMode = p.i(1);
        if (a->rowSelectionMode) ResizeBits(&a->selectionBits, a->rowCount);
      }
      a->noSelection = p.i(2);
      a->rowMoveMode = p.i(3);
      a->acceptsRowMoves = p.i(4);
      a->rowMoveWithData = p.i(5);
      a->disableRowHighlight = p.i(6);
      return true;
    case 19: SetColumnOptions(p); return true;
    case 20:
      a->hideHeaders = p.i(1);
      a->areaSelectedMode = p.i(2);
      // A character parameter is taken only from a non-empty counted string, using its first
      // character; otherwise the old value stays.
      if (p.s(3)[0]) a->commandKey = p.s(3)[1];
      a->showFooters = p.i(4);
      a->useModernLook = p.i(5);
      return true;
    case 21:
      a->includeHiddenColumns = p.i(1);
      if (p.s(2)[0]) a->fieldDelimiter = p.s(2)[1];
      if (p.s(3)[0]) a->recordDelimiter = p.s(3)[1];
      // Unlike the delimiters, the wrapper is cleared by an empty string.
      a->fieldWrapper = p.s(4)[0] ? p.s(4)[1] : 0;
      return true;
    case 23: ScrollTo(p); return true;
    case 24: SetCurrentRow(p); return true;
    case 26: a->lockedColumns = int16_t(std::max<int>(p.i(1), 0)); return true;
    case 31: {
      if (!ColorAvailable()) return true;
      RGBColor* corners[] = {&a->upperRightColor, &a->nextToFooterColor, &a->lowerLeftColor,
                             &a->lowerRightColor};
      int which = p.i(1);
      // Values of which outside 0..3 change no corner.
      if (which >= 0 && which <= 3) LookupColorSpec(p.s(2), p.i(3), corners[which]);
      return true;
    }
    case 32: SetDividers(p); return true;
    case 33:
      a->sortInDuring = p.i(1);
      a->allowUserSort = p.i(2);
      a->sortEditor = p.i(3);
      StoreCounted(a->sortEditorPrompt, sizeof a->sortEditorPrompt, p.s(4), 81);
      a->showSortOrder = p.i(5);
      a->showSortDirIndicator = p.i(6);
      return true;
    case 34: SetSortOrder(p); return true;
    case 36:
      // Positions are answered one-based, and the horizontal one counts the locked columns, which
      // reverses ScrollTo's mapping.
      p.putI(1, int16_t(a->vScrollValue + 1));
      p.putI(2, int16_t(a->lockedColumns + a->hScrollValue + 1));
      return true;
    case 37:
      // A row still pending is answered before currentRow; an area with no rows answers 0.
      if (a->pendingRow >= 0) p.answer(a->pendingRow + 1);
      else if (a->rowCount > 0) p.answer(a->currentRow + 1);
      else p.answer(0);
      return true;
    case 39: p.answer(a->clickedColumn + 1); return true;
    case 40: p.answer(a->lockedColumns); return true;
    case 43:
      for (int k = 0; k < 15; ++k) p.putI(1 + k, a->sortOrder[k]);
      return true;
    case 44: {
      bool sorted = false;
      if (!a->reinitPending && TotalColumns(a) > 0) {
        sorted = RunSortEditorDialog(a);
        a = CurrentArea();
        if (sorted) {
          Rect r = a->areaRect;
          InsetRect(&r, -4, -4);
          InvalidateRect(a, &r);
        }
      }
      p.answer(sorted ? 1 : 0);
      return true;
    }
    case 45:
      // Line counts are taken only when positive and paddings only when not negative, so -1 leaves
      // each one unchanged.
      if (p.i(1) > 0) a->headerLines = p.i(1);
      if (p.i(2) >= 0) a->headerPadding = p.i(2);
      if (p.i(3) > 0) a->rowLines = p.i(3);
      if (p.i(4) >= 0) a->rowPadding = p.i(4);
      if (p.i(5) > 0) a->footerLines = p.i(5);
      if (p.i(6) >= 0) a->footerPadding = p.i(6);
      return true;
    case 61:
      StoreCounted(a->onAreaEntryMethod, sizeof a->onAreaEntryMethod, p.s(1), kMethodMax);
      StoreCounted(a->onAreaExitMethod, sizeof a->onAreaExitMethod, p.s(2), kMethodMax);
      return true;
    case 62: SetResizable(p); return true;
    case 63:
      SizeWindow(a, a->requestedWindowWidth, a->requestedWindowHeight);
      a = CurrentArea();
      a->windowResized = 1;
      // After the resize, row selection keeps its selection and single-row mode keeps its current
      // row through pendingRow; cell-selection mode sets neither.
      if (!a->cellSelectionMode) {
        if (a->rowSelectionMode) a->keepSelection = 1;
        else a->pendingRow = a->currentRow;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace gridora
