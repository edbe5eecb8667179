/*
 * Sets a column's enterability mode and where its pop-up choices come from. The mode is first
 * narrowed for columns that cannot have a pop-up, then every pop-up field is cleared, and only
 * modes 2 and 3 go on to keep either a menu block or the host's list.
 */
#include "gridora/input/choice_list.h"

#include <algorithm>

#include "gridora/input/menu_set.h"
#include "host/host_arrays.h"
#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// The kind the column stores for a list of `listKind`, 0 when the list does
// not suit the column.
int32_t ListKindFor(int32_t columnKind, uint8_t listKind) {
  // A list of the column's own kind always fits; the only match across kinds is a real list
  // feeding an 8-byte-real column.
  if (listKind == columnKind) return columnKind;
  if (listKind == kTypeRealArray && columnKind == hostbridge::kKindReal8) return hostbridge::kKindReal8;
  return 0;
}

}  // namespace

int16_t EnterabilityModeFor(int32_t columnKind, int16_t mode) {
  const bool noPopup = columnKind == kTypeBooleanArray || columnKind == kTypePictureArray;
  return (mode == 2 || mode == 3) && noPopup ? int16_t(1) : mode;
}

void SetColumnEnterability(ColumnRecord& c, int32_t columnKind, int16_t mode, const hostbridge::VarRecord& list,
                           Handle menu) {
  mode = EnterabilityModeFor(columnKind, mode);
  c.enterabilityMode = mode;
  // Clearing first means a call that keeps nothing still drops a list set by an earlier call.
  c.popupData = 0;
  c.popupKind = kTypeUndefined;
  c.popupCount = 0;
  c.popupMenu = 0;
  if (mode != 2 && mode != 3) return;
  // Any non-null menu handle settles the choice, even one that fails IsMenuSet, so the list is
  // then never used.
  if (menu) {
    if (IsMenuSet(menu)) c.popupMenu = menu;
    return;
  }
  const int32_t kind = ListKindFor(columnKind, list.type());
  if (!kind || list.arrayCount() <= 0 || !list.arrayData()) return;
  c.popupData = list.arrayData();
  c.popupKind = kind;
  // The count is clamped to fit the int16_t field, so a list of 40000 elements stores 32767.
  c.popupCount = int16_t(std::min<int32_t>(list.arrayCount(), 32767));
}

}  // namespace gridora
