/*
 * Creation leaves the zeroed record as it is; release frees the row attribute index and data and
 * the row selection bits, then disposes of the drop feedback region and clears it.
 */
#include "gridora/layout/row_attributes.h"

#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"

namespace gridora {

void InitRowAttributes(AreaRecord*) {}
void ReleaseRowAttributes(AreaRecord* a) {
  ReleaseHandle(&a->rowAttrIndex);
  ReleaseHandle(&a->rowAttrData);
  ReleaseHandle(&a->selectionBits);
  if (a->dropFeedbackRegion) DisposeRgn(a->dropFeedbackRegion);
  a->dropFeedbackRegion = 0;
}

}  // namespace gridora
