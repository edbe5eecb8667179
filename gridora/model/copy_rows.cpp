/*
 * CopySelectedRows ignores the area it is given and does nothing.
 */
#include "gridora/model/copy_rows.h"

namespace gridora {

void CopySelectedRows(AreaRecord*) {}

}  // namespace gridora
