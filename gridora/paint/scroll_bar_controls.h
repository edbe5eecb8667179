// The area's two scroll bars as controls: drawing, showing, disposing.
#pragma once

#include "gridora/records/area_record.h"

namespace gridora {

void DrawScrollBars(AreaRecord* a);
void ShowScrollBars(AreaRecord* a);
void DisposeScrollBars(AreaRecord* a);
// Invalidates the whole platform window of a control, without erasing.
void InvalidateControlWindow(Handle control);

}  // namespace gridora
