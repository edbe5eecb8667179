#include "gridora/select/row_selection.h"

namespace gridora {

void SelectAll(AreaRecord*) {}

}  // namespace gridora
