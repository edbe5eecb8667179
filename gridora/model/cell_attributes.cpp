/*
 * Creation leaves the zeroed record as it is; release frees the cell attribute table and the cell
 * selection bits.
 */
#include "gridora/model/cell_attributes.h"

#include "platform/memory/handles.h"

namespace gridora {

void InitCellAttributes(AreaRecord*) {}
void ReleaseCellAttributes(AreaRecord* a) {
  ReleaseHandle(&a->cellAttributes);
  ReleaseHandle(&a->cellSelectionBits);
}

}  // namespace gridora
