// Following the pointer while the user moves a row or a column: the
// insertion feedback inside a grid area (a frame around the row or column
// under the pointer and a small triangle at the gap), the outline of the
// moved row or column when it leaves its area, the highlight of a drop area,
// and the scrolling of the list under the pointer.
#pragma once
#include "gridora/records/area_record.h"

namespace gridora {

enum class MoveWhat { kRow, kColumn };

// Where a tracked move was released.
struct MoveDrop {
  enum Where { kNowhere, kOwnArea, kOtherGrid, kDropArea } where = kNowhere;
  Handle area = 0;  // the area that received it (own, another grid or a drop area)
  int index = -1;   // the row or column gap in a grid area (the row or
                    // column the moved one would be inserted before)
};

// Tracks a move of row or column `source` of the current area from `start`
// (local) while the button is down. Style 1 stays in the area; style 2 only
// goes to another area of the window; style 3 stays in the area while the
// pointer is in its list grown by 30 pixels and goes to another area
// outside it. The feedback is gone when it returns.
MoveDrop TrackMove(AreaRecord* a, MoveWhat what, int style, int source, Point start);

}  // namespace gridora
