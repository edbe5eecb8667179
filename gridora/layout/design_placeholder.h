// What the form editor shows in place of a grid or drop area. Until it is
// drawn the host's own frame stands alone.
#pragma once
#include "platform/core/mactypes.h"

namespace gridora {

void DrawDesignPlaceholder(const Rect* r, const unsigned char* name);
void DrawDropAreaPlaceholder(const Rect* r, const unsigned char* name);

}  // namespace gridora
