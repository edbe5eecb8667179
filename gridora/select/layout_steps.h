// The selection layer's steps of the layout pass: sorting the rows and
// rebuilding the cell selection.
#pragma once

#include "gridora/layout/layout.h"

namespace gridora {

const LayoutSteps& SelectionLayoutSteps();

}  // namespace gridora
