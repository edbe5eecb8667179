#include "gridora/input/drag_drop.h"

namespace gridora {

void InitDragOptions(AreaRecord*) {}

}  // namespace gridora
