// Row and column moves by the user: where the last ones went.
#pragma once
#include "host/command_args.h"

namespace gridora {

// Commands 41 and 42: the last row (column) move's source and target, 1-based,
// and the handle of the area that received it (0: no move yet).
void GetRowMoveCmd(const CommandCall& p);
void GetColumnMoveCmd(const CommandCall& p);

}  // namespace gridora
