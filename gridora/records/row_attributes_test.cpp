/*
 * Tests the row override table on a 10-row area. Each test must leave the live handle count as it
 * found it, once FreeRowAttributes has run in TearDown.
 */
#include "gridora/records/row_attributes.h"

#include <gtest/gtest.h>

#include "platform/memory/handles.h"

using namespace gridora;

namespace {

struct RowTable : ::testing::Test {
  void SetUp() override {
    a.rowCount = 10;
    handles = LiveHandleCount();
  }
  // Freeing here, then comparing live handles, catches any index or record block a test leaves
  // behind.
  void TearDown() override {
    FreeRowAttributes(&a);
    EXPECT_EQ(LiveHandleCount(), handles);
  }
  AreaRecord a{};
  int32_t handles = 0;
};

constexpr RGBColor kRed = {0xDD00, 0x0800, 0x0600};

TEST_F(RowTable, OneRecordPerRowAndClearingKeepsTheOthers) {
  // Setting the style twice and then a colour on row 3 must reuse one record and raise both in-use
  // counts.
  SetRowAttribute(&a, 3, kAttrStyle, AttrValue{1, {}}, false);
  SetRowAttribute(&a, 3, kAttrStyle, AttrValue{2, {}}, false);
  SetRowAttribute(&a, 3, kAttrBackColor, AttrValue{0, kRed}, false);
  EXPECT_EQ(a.rowAttrCount, 1);
  EXPECT_TRUE(a.rowStylesInUse && a.rowColorsInUse);
  SetRowAttribute(&a, 3, kAttrStyle, {}, true);
  AttrValue v;
  EXPECT_FALSE(GetRowAttribute(&a, 3, kAttrStyle, &v));
  ASSERT_TRUE(GetRowAttribute(&a, 3, kAttrBackColor, &v));
  EXPECT_EQ(v.color.red, kRed.red);
  EXPECT_EQ(a.rowStylesInUse, 0);
  // Row 4 has no record, so clearing its font must not add one.
  SetRowAttribute(&a, 4, kAttrFont, {}, true);
  EXPECT_EQ(a.rowAttrCount, 1) << "clearing a row without a record makes none";
  SetRowAttribute(&a, 3, kAttrBackColor, {}, true);
  EXPECT_EQ(a.rowAttrIndex, 0u) << "the table goes with the last override";
  EXPECT_EQ(a.rowAttrRecords, 0u);
  // Row 10 is one past the last row, and -1 is before the first, so neither makes a table.
  SetRowAttribute(&a, 10, kAttrStyle, AttrValue{1, {}}, false);
  SetRowAttribute(&a, -1, kAttrStyle, AttrValue{1, {}}, false);
  EXPECT_EQ(a.rowAttrIndex, 0u) << "rows outside make nothing";
}

TEST_F(RowTable, FollowsTheRowCount) {
  for (int r = 0; r < 10; ++r) SetRowAttribute(&a, r, kAttrFont, AttrValue{int16_t(r + 20), {}}, false);
  SetRowAttribute(&a, 8, kAttrForeColor, AttrValue{0, kRed}, false);
  // Shrinking to 5 rows drops rows 5 to 9, including row 8, which held the only colour.
  a.rowCount = 5;
  ResizeRowAttributes(&a);
  EXPECT_EQ(a.rowAttrCount, 5) << "records of rows gone are dropped";
  EXPECT_EQ(a.rowColorsInUse, 0) << "the only colour was on a row gone";
  // Growing back to 12 rows must leave rows 5 to 11 without overrides, while rows 0 to 4 keep
  // fonts 20 to 24.
  a.rowCount = 12;
  ResizeRowAttributes(&a);
  AttrValue v;
  for (int r = 0; r < 12; ++r) {
    bool has = GetRowAttribute(&a, r, kAttrFont, &v);
    EXPECT_EQ(has, r < 5) << r;
    if (has) {
      EXPECT_EQ(v.number, r + 20);
    }
  }
  int rows = 0;
  ForEachRowRecord(&a, [&](int, const RowAttrRecord&) { ++rows; });
  EXPECT_EQ(rows, 5);
  // With no rows left the in-use counts reach 0, and the table is freed.
  a.rowCount = 0;
  ResizeRowAttributes(&a);
  EXPECT_EQ(a.rowAttrIndex, 0u);
}

}  // namespace
