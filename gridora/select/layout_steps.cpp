/*
 * Hands the layout pass one static table holding SortArea and SyncCellSelection as this layer's
 * steps.
 */
#include "gridora/select/layout_steps.h"

#include "gridora/select/cell_selection.h"
#include "gridora/select/sort.h"

namespace gridora {

const LayoutSteps& SelectionLayoutSteps() {
  static constexpr LayoutSteps kSteps = {SortArea, SyncCellSelection};
  return kSteps;
}

}  // namespace gridora
