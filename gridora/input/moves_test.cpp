/*
 * Stores known moves in a zeroed area block made current, then checks that both getters add one to
 * source and target and pass the area handle through unchanged.
 */
#include "gridora/input/moves.h"

#include <gtest/gtest.h>

#include "gridora/records/area_record.h"
#include "platform/memory/handles.h"

using namespace gridora;

TEST(Moves, GettersAnswerTheStoredMoves) {
  Handle h = NewHandleClear(AreaBlockSize(0));
  HLock(h);
  SetCurrentArea(h);
  AreaRecord* a = CurrentArea();
  a->movedRowSource = 4;
  a->movedRowTarget = 0;
  a->movedRowArea = 0x12345678;
  a->movedColumnSource = 2;
  a->movedColumnTarget = 1;
  a->movedColumnArea = 77;
  int16_t source = -1, target = -1;
  int32_t area = -1;
  // Slot 0 is unused; slots 1 to 3 take source, target and area, as SetInt and SetLong number
  // them.
  void* params[] = {nullptr, &source, &target, &area};
  GetRowMoveCmd(CommandCall{params, nullptr});
  EXPECT_EQ(source, 5);
  EXPECT_EQ(target, 1);
  EXPECT_EQ(area, 0x12345678);
  GetColumnMoveCmd(CommandCall{params, nullptr});
  EXPECT_EQ(source, 3);
  EXPECT_EQ(target, 2);
  EXPECT_EQ(area, 77);
  // The current area is cleared before the block is freed, so that it names no disposed block.
  gCurrentArea = {0, nullptr};
  DisposeHandle(h);
}
