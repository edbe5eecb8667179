/*
 * Both placeholder draws do nothing, leaving the host's frame alone.
 */
#include "gridora/layout/design_placeholder.h"

namespace gridora {

void DrawDesignPlaceholder(const Rect*, const unsigned char*) {}
void DrawDropAreaPlaceholder(const Rect*, const unsigned char*) {}

}  // namespace gridora
