#include "gridora/input/moves.h"

#include "gridora/model/area_record.h"

namespace gridora {

void GetRowMoveCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetInt(1, int16_t(a->movedRowSource + 1));
  p.SetInt(2, int16_t(a->movedRowTarget + 1));
  p.SetLong(3, int32_t(a->movedRowArea));
}

void GetColumnMoveCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetInt(1, int16_t(a->movedColumnSource + 1));
  p.SetInt(2, int16_t(a->movedColumnTarget + 1));
  p.SetLong(3, int32_t(a->movedColumnArea));
}

}  // namespace gridora
