/*
 * Checks SetColumnEnterability against a table of cases. Each case starts from a column that
 * already holds a stale list, so every expectation also proves that the old list is replaced or
 * cleared. The cases cover the two pop-up modes, a mode that keeps nothing, a list of the wrong
 * kind, an empty list, reals into 8-byte reals, a menu, an untagged block, and the boolean and
 * picture columns that fall back to mode 1.
 */
#include "gridora/input/choice_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/host_arrays.h"
#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

using namespace gridora;

namespace {

// Builds a host array record by hand: the kind goes in the first byte, and the count and the data
// handle go at their field offsets.
hostbridge::VarRecord List(uint8_t kind, int32_t count, Handle data) {
  hostbridge::VarRecord r;
  r.bytes[0] = kind;
  PutField<int32_t>(r.bytes, kVarArrayCount, count);
  PutField<uint32_t>(r.bytes, kVarArrayHandle, data);
  return r;
}

TEST(ChoiceList, TakenOnlyForPopupModesOfTheColumnsKind) {
  Handle data = NewHandleClear(64);
  Handle menu = NewHandleClear(8);
  // The tag makes this block pass as a menu, while notMenu stays untagged and is rejected.
  std::memcpy(DerefHandle(menu), "HRKB", 4);
  Handle notMenu = NewHandleClear(8);
  const int32_t real8 = hostbridge::kKindReal8;
  struct Case {
    const char* what;
    int32_t columnKind;
    int16_t mode;
    hostbridge::VarRecord list;
    Handle menu;
    int16_t wantMode;
    int32_t wantKind;  // 5: no list
    Handle wantMenu;
  } cases[] = {
      {"mode 2, same kind", kTypeLongintArray, 2, List(kTypeLongintArray, 3, data), 0, 2, kTypeLongintArray, 0},
      {"mode 3, same kind", kTypeStringArray, 3, List(kTypeStringArray, 3, data), 0, 3, kTypeStringArray, 0},
      {"mode 1 keeps no list", kTypeLongintArray, 1, List(kTypeLongintArray, 3, data), 0, 1, kTypeUndefined, 0},
      {"another kind", kTypeLongintArray, 2, List(kTypeTextArray, 3, data), 0, 2, kTypeUndefined, 0},
      {"no elements", kTypeLongintArray, 2, List(kTypeLongintArray, 0, data), 0, 2, kTypeUndefined, 0},
      {"reals into 8-byte reals", real8, 2, List(kTypeRealArray, 2, data), 0, 2, real8, 0},
      {"a menu wins over the list", kTypeLongintArray, 2, List(kTypeLongintArray, 3, data), menu, 2, kTypeUndefined,
       menu},
      {"a block that is no menu", kTypeLongintArray, 3, List(kTypeLongintArray, 3, data), notMenu, 3, kTypeUndefined,
       0},
      {"booleans have no pop-up", kTypeBooleanArray, 3, List(kTypeBooleanArray, 3, data), 0, 1, kTypeUndefined, 0},
      {"pictures have no pop-up", kTypePictureArray, 2, List(kTypeLongintArray, 3, data), 0, 1, kTypeUndefined, 0},
  };
  for (const Case& c : cases) {
    ColumnRecord col{};
    col.popupData = notMenu;  // an earlier list is replaced
    col.popupKind = kTypeLongintArray;
    col.popupCount = 9;
    SetColumnEnterability(col, c.columnKind, c.mode, c.list, c.menu);
    EXPECT_EQ(col.enterabilityMode, c.wantMode) << c.what;
    EXPECT_EQ(col.popupKind, c.wantKind) << c.what;
    // When a list is expected, the column must point at the shared data handle and carry the
    // list's count (3 for the first case); otherwise both must be zero.
    EXPECT_EQ(col.popupData, c.wantKind == kTypeUndefined ? Handle(0) : data) << c.what;
    EXPECT_EQ(col.popupCount, c.wantKind == kTypeUndefined ? 0 : c.list.arrayCount()) << c.what;
    EXPECT_EQ(col.popupMenu, c.wantMenu) << c.what;
  }
  // The handles are freed only after the loop because every case shares them.
  DisposeHandle(notMenu);
  DisposeHandle(menu);
  DisposeHandle(data);
}

}  // namespace
