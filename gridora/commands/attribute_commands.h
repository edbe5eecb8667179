// The commands that set and read the overrides of single cells and rows.
#pragma once

#include "host/command_args.h"

namespace gridora {

// Commands: cell font and style (55, 56), colours (57, 58) and
// enterability (59, 60).
void SetCellFontCmd(const CommandCall& p);
void GetCellFontCmd(const CommandCall& p);
void SetCellColorsCmd(const CommandCall& p);
void GetCellColorCmd(const CommandCall& p);
void SetCellEnterableCmd(const CommandCall& p);
void GetCellEnterableCmd(const CommandCall& p);

// Commands: row style and font (46), row colours (47).
void SetRowStyleCmd(const CommandCall& p);
void SetRowColorsCmd(const CommandCall& p);

}  // namespace gridora
