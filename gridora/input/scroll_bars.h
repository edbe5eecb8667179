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

// The mouse wheel turned over the area (an addition to the classic events):
// `rows` rows down (up when negative) and `columns` columns right, each
// stopping at its end, through the same scrolling as the bars (field mode
// loads the records scrolled to). An open entry ends first as for a click
// in a bar; a refusal ignores the turn.
void WheelScroll(AreaRecord* a, int rows, int columns);

}  // namespace gridora
