/*
 * Exercises the cell table on a zeroed AreaRecord: how row lists grow, when the table is created
 * and released, and how it follows the row count. TearDown frees the table and checks that the
 * live-handle count is back to its value before the test.
 */
#include "gridora/records/cell_attributes.h"

#include <gtest/gtest.h>

#include "platform/memory/handles.h"

using namespace gridora;

namespace {

// A bare area record with rows and shown columns; no column block needed.
struct CellTable : ::testing::Test {
  void SetUp() override {
    a.rowCount = 10;
    a.columnCount = 60;
    a.cellOptimization = 10;
    // Taken after setup, so any handle a test leaves outside the table shows up in TearDown.
    handles = LiveHandleCount();
  }
  void TearDown() override {
    FreeCellAttributes(&a);
    EXPECT_EQ(LiveHandleCount(), handles) << "every list and the table released";
  }
  // A row list's room: the block size less the 2-byte count, divided by 18 bytes per entry.
  int capacity(int row) { return int((GetHandleSize(CellRowList(&a, row)) - 2) / 18); }
  AreaRecord a{};
  int32_t handles = 0;
};

TEST_F(CellTable, ListsGrowByTheStepAndNeverBeyondTheShownColumns) {
  AttrValue v{0, {1, 2, 3}};
  std::vector<int> steps;
  for (int c = 0; c < 60; ++c) {
    SetCellAttribute(&a, c, 4, kAttrBackColor, v, false);
    // Each new capacity is recorded once, so steps lists the sizes the list passed through.
    if (steps.empty() || steps.back() != capacity(4)) steps.push_back(capacity(4));
  }
  // The list grows 10 at a time; at 50 used, the 10 remaining columns still allow a full step.
  EXPECT_EQ(steps, (std::vector<int>{10, 20, 30, 40, 50, 60}));
  a.columnCount = 25;
  for (int c = 0; c < 25; ++c) SetCellAttribute(&a, c, 5, kAttrStyle, AttrValue{1, {}}, false);
  // With 25 columns the third growth is cut to 25 - 20 = 5, which gives 25.
  EXPECT_EQ(capacity(5), 25);
  a.cellOptimization = 50;
  SetCellAttribute(&a, 0, 6, kAttrStyle, AttrValue{1, {}}, false);
  EXPECT_EQ(capacity(6), 25) << "a new list: the step, at most the shown columns";
}

TEST_F(CellTable, CreatedOnFirstOverrideAndFreedWithTheLast) {
  SetCellAttribute(&a, 1, 1, kAttrFont, AttrValue{3, {}}, true);
  EXPECT_EQ(a.cellAttributes, 0u) << "clearing on a cell without an entry creates nothing";
  SetCellAttribute(&a, 1, 1, kAttrFont, AttrValue{3, {}}, false);
  SetCellAttribute(&a, 1, 1, kAttrEnterable, AttrValue{1, {}}, false);
  SetCellAttribute(&a, 2, 7, kAttrStyle, AttrValue{4, {}}, false);
  ASSERT_NE(a.cellAttributes, 0u);
  // Ten rows plus slot 0, at 4 bytes each.
  EXPECT_EQ(GetHandleSize(a.cellAttributes), 11 * 4);
  int entries = 0;
  ForEachCellEntry(&a, [&](int, const CellEntry&) { ++entries; });
  EXPECT_EQ(entries, 2);
  AttrValue got;
  ASSERT_TRUE(GetCellAttribute(&a, 1, 1, kAttrEnterable, &got));
  EXPECT_EQ(got.number, 1);
  SetCellAttribute(&a, 1, 1, kAttrFont, {}, true);
  EXPECT_FALSE(GetCellAttribute(&a, 1, 1, kAttrFont, &got));
  EXPECT_TRUE(GetCellAttribute(&a, 1, 1, kAttrEnterable, &got)) << "the other attribute stays";
  SetCellAttribute(&a, 1, 1, kAttrEnterable, {}, true);
  EXPECT_EQ(CellRowList(&a, 1), 0u) << "an emptied row list is disposed of";
  SetCellAttribute(&a, 2, 7, kAttrStyle, {}, true);
  EXPECT_EQ(a.cellAttributes, 0u) << "the table goes with the last list";
}

TEST_F(CellTable, FollowsTheRowCountAndRefusesCellsOutside) {
  for (int r = 0; r < 10; ++r) SetCellAttribute(&a, 0, r, kAttrStyle, AttrValue{1, {}}, false);
  // Row 10 equals rowCount and is refused, as are the negative column and row, so only the ten
  // in-range entries count.
  SetCellAttribute(&a, 0, 10, kAttrStyle, AttrValue{1, {}}, false);
  SetCellAttribute(&a, -1, 0, kAttrStyle, AttrValue{1, {}}, false);
  SetCellAttribute(&a, 0, -1, kAttrStyle, AttrValue{1, {}}, false);
  int entries = 0;
  ForEachCellEntry(&a, [&](int, const CellEntry&) { ++entries; });
  EXPECT_EQ(entries, 10);
  a.rowCount = 5;
  ResizeCellAttributes(&a);
  EXPECT_EQ(CellTableRows(&a), 5);
  // Growing again keeps row 4's entry and gives the re-added rows none.
  a.rowCount = 32767;
  ResizeCellAttributes(&a);
  AttrValue got;
  EXPECT_TRUE(GetCellAttribute(&a, 0, 4, kAttrStyle, &got));
  EXPECT_FALSE(GetCellAttribute(&a, 0, 5, kAttrStyle, &got));
  EXPECT_EQ(CellTableRows(&a), 32767);
  a.rowCount = 0;
  ResizeCellAttributes(&a);
  EXPECT_EQ(a.cellAttributes, 0u) << "no rows, no table";
}

}  // namespace
