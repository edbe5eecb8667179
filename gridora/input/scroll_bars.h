// What a click in the area's two scroll bars does. The vertical bar scrolls
// by rows, the horizontal one by whole columns (the locked columns stay in
// place).
#pragma once
#include <cstdint>
#include "gridora/records/area_record.h"

namespace gridora {

// A mouse-down (local point) in one of the area's bars: ends any entry
// (a refusal ignores the click), then tracks the thumb, or the arrow or page
// part with ScrollBarAction repeating while the button is held.
void ScrollBarClick(AreaRecord* a, Handle control, Point where);
// The action procedure (exported as HandleScrollBar): one step of `part`
// on the current area.
void ScrollBarAction(Handle control, int16_t part);
// Rows or columns one step of `part` scrolls (0: none).
int VerticalStep(const AreaRecord* a, int16_t part);
int HorizontalStep(const AreaRecord* a, int16_t part);

}  // namespace gridora
