// The handlers of the area and column commands, one per command, as the
// command table (gridora/frame/command_table.cpp) reaches them. The area of a
// command has been checked, locked and made current before a handler runs.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/command_args.h"
#include "platform/core/mactypes.h"

namespace gridora {

struct AreaRecord;

// Columns and their arrays, texts, formats, fonts and colours.
void SetColumnArraysCmd(const CommandCall& p);
void InsertColumnArraysCmd(const CommandCall& p);
void SetColumnArraysByNameCmd(const CommandCall& p);
void InsertColumnArraysByNameCmd(const CommandCall& p);
void DeleteColumnsCmd(const CommandCall& p);
void SetColumnWidthsCmd(const CommandCall& p);
void SetColumnHeadersCmd(const CommandCall& p);
void SetColumnFootersCmd(const CommandCall& p);
void GetColumnWidthsCmd(const CommandCall& p);
void SetColumnFormatCmd(const CommandCall& p);
void SetColumnListFontCmd(const CommandCall& p);
void SetColumnHeaderFontCmd(const CommandCall& p);
void SetColumnFooterFontCmd(const CommandCall& p);
void SetColumnForeColorsCmd(const CommandCall& p);
void SetColumnBackColorsCmd(const CommandCall& p);
void SetAllBackColorsCmd(const CommandCall& p);
void SetCellEnterabilityCmd(const CommandCall& p);
void SetBooleanControlsCmd(const CommandCall& p);

// Rows, scrolling, the current row, options, dividers, corner colours, lines
// and padding, methods, resizing and sorting.
void SetRowCountCmd(const CommandCall& p);
void SetRowOptionsCmd(const CommandCall& p);
void SetColumnOptionsCmd(const CommandCall& p);
void SetHeaderOptionsCmd(const CommandCall& p);
void SetCopyOptionsCmd(const CommandCall& p);
void ScrollToCmd(const CommandCall& p);
void SetCurrentRowCmd(const CommandCall& p);
void SetLockedColumnsCmd(const CommandCall& p);
void SetCornerColorCmd(const CommandCall& p);
void SetDividersCmd(const CommandCall& p);
void SetSortOptionsCmd(const CommandCall& p);
void SetSortOrderCmd(const CommandCall& p);
void GetScrollPositionCmd(const CommandCall& p);
void GetCurrentRowCmd(const CommandCall& p);
void GetClickedColumnCmd(const CommandCall& p);
void GetLockedColumnsCmd(const CommandCall& p);
void GetSortOrderCmd(const CommandCall& p);
void RunSortEditorCmd(const CommandCall& p);
void SetLinesAndPaddingCmd(const CommandCall& p);
void SetAreaMethodsCmd(const CommandCall& p);
void SetResizableCmd(const CommandCall& p);
void ApplyWindowSizeCmd(const CommandCall& p);

// Copies a counted string into a field of `room` bytes, cut to `max`
// characters (and to the room).
inline void StoreCounted(unsigned char* dst, int room, ConstStringPtr src, int max) {
  int n = src ? std::min<int>({src[0], max, room - 1}) : 0;
  dst[0] = uint8_t(n);
  if (n) std::memcpy(dst + 1, src + 1, size_t(n));
}

}  // namespace gridora
