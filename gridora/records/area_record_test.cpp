/*
 * Tests the area record helpers through the platform's handle and resource calls. AreaFixture
 * builds a locked, current area block with an empty column block. setColumns grows both blocks,
 * sets the count and fills every column with distinct defaults, so each field can be checked. The
 * tests cover column letters, new-record defaults, resizing, the two range normalisations, array
 * locking and the defaults list with its fallbacks.
 */
#include "gridora/records/area_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"
#include "platform/resources/resfork.h"
#include "platform/resources/resources.h"

using namespace gridora;

namespace {

std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// An area block, locked and current, with `columns` columns.
struct AreaFixture : ::testing::Test {
  void SetUp() override {
    // A block with room for no columns. setColumns grows it later.
    area = NewHandleClear(AreaBlockSize(0));
    HLock(area);
    SetCurrentArea(area);
    Handle columns = NewHandle(0);
    InitAreaRecord(CurrentArea(), reinterpret_cast<const unsigned char*>("\x04Grid"));
    // Set after InitAreaRecord, so the handle in the record is the new one rather than the one
    // InitAreaRecord kept from the cleared block.
    CurrentArea()->columnBlock = columns;
  }
  void TearDown() override {
    DisposeHandle(CurrentArea()->columnBlock);
    DisposeHandle(area);
    gCurrentArea = {0, nullptr};
  }
  void setColumns(int n) {
    // The area block is resized first. ResizeAreaRecord refreshes CurrentArea(), which the
    // following lines rely on.
    ASSERT_EQ(ResizeAreaRecord(n), noErr);
    ASSERT_EQ(ResizeColumnBlock(CurrentArea(), n), noErr);
    CurrentArea()->columnCount = int16_t(n);
    HLock(CurrentArea()->columnBlock);
    // Each default has its own number: headers 3/12/1, list 4/10/0, footers 5/9/2.
    CreateColumns(CurrentArea(), 0, n - 1, ColumnDefaults{3, 12, 1, 4, 10, 0, 5, 9, 2});
    HUnlock(CurrentArea()->columnBlock);
  }
  Handle area = 0;
};

TEST(ColumnLetters, OneLetterThenTwo) {
  struct Case {
    int index;
    const char* letters;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {77, "BZ"}, {255, "IV"}};
  for (const auto& c : cases) {
    unsigned char out[3];
    ColumnLetters(c.index, out);
    EXPECT_EQ(Text(out), c.letters) << c.index;
  }
}

TEST_F(AreaFixture, NewAreaDefaults) {
  AreaRecord* a = CurrentArea();
  EXPECT_EQ(a->tag, kAreaTag);
  EXPECT_EQ(Text(a->areaName), "Grid");
  EXPECT_EQ(a->reinitPending, 1);
  EXPECT_EQ(a->widthResetPending, 1);
  EXPECT_EQ(a->commandKey, '\\');
  EXPECT_EQ(a->fieldDelimiter, 9);
  EXPECT_EQ(a->recordDelimiter, 13);
  EXPECT_EQ(a->pendingRow, -2);
  EXPECT_EQ(a->currentRow, -1);
  EXPECT_EQ(a->sortIndicatorColumn, -1);
  EXPECT_EQ(a->headerPadding, 2);
  EXPECT_EQ(a->cellOptimization, 10);
  // The seven flags InitAreaRecord sets to 1 are checked at once through their sum.
  EXPECT_EQ(a->rowMoveWithData + a->columnResize + a->allowColumnLock + a->allowUserSort + a->verticalBarShown +
                a->hScrollShown + a->cellMoveWithData,
            7);
  EXPECT_EQ(a->lowerRightColor.red, 0xFFFF);
  // A name longer than the field keeps 31 characters.
  std::string longName(1, char(60));
  longName += std::string(60, 'n');
  InitAreaRecord(a, reinterpret_cast<const unsigned char*>(longName.data()));
  EXPECT_EQ(a->areaName[0], 31);
}

TEST_F(AreaFixture, ColumnsGetTheirDefaultsAndLetters) {
  setColumns(28);
  HLock(CurrentArea()->columnBlock);
  ColumnRecord* c = Columns(CurrentArea());
  EXPECT_EQ(Text(c[0].headerText), "A");
  // Index 27 gives "AB". The fonts and sizes come from the fixture's defaults.
  EXPECT_EQ(Text(c[27].headerText), "AB");
  EXPECT_EQ(c[27].headerFont, 3);
  EXPECT_EQ(c[27].listSize, 10);
  EXPECT_EQ(c[27].footerStyle, 2);
  EXPECT_EQ(c[5].popupKind, 5);
  EXPECT_EQ(c[5].enterabilityMode, 1);
  EXPECT_EQ(c[5].dirty, 1);
  EXPECT_EQ(c[5].listBackColor.blue, 0xFFFF);
  EXPECT_EQ(c[5].listForeColor.blue, 0);
  for (uint8_t b : c[5].enterableFilter) EXPECT_EQ(b, 0xFF);
  HUnlock(CurrentArea()->columnBlock);
}

TEST_F(AreaFixture, ResizingTheRecordKeepsItLockedAndCurrent) {
  setColumns(3);
  // The record is refound and stays locked after growing, and its fields survive the move.
  ASSERT_EQ(ResizeAreaRecord(200), noErr);
  EXPECT_EQ(CurrentArea(), reinterpret_cast<AreaRecord*>(DerefHandle(area)));
  EXPECT_TRUE(HIsLocked(area));
  EXPECT_EQ(GetHandleSize(area), AreaBlockSize(200));
  EXPECT_EQ(CurrentArea()->tag, kAreaTag);
  EXPECT_EQ(Text(CurrentArea()->areaName), "Grid");
  EXPECT_NE(ResizeAreaRecord(-1), noErr);
  // 100000 is above kMaxColumns, so paramErr comes back before the block is touched.
  EXPECT_NE(ResizeColumnBlock(CurrentArea(), 100000), noErr);
  // A locked column block still resizes and stays locked.
  HLock(CurrentArea()->columnBlock);
  ASSERT_EQ(ResizeColumnBlock(CurrentArea(), 40), noErr);
  EXPECT_TRUE(HIsLocked(CurrentArea()->columnBlock));
  EXPECT_EQ(GetHandleSize(CurrentArea()->columnBlock), Size(40 * sizeof(ColumnRecord)));
}

TEST_F(AreaFixture, ColumnArgumentNormalisations) {
  setColumns(22);
  struct Clamp {
    int first, count, wantFirst, wantCount;
  } clamps[] = {{20, 16, 20, 2}, {-3, 5, 0, 5}, {30, 1, 21, 1}, {5, 0, 5, 1}, {0, 40, 0, 15}, {21, -7, 21, 1}};
  for (const auto& c : clamps) {
    int f = c.first, n = c.count;
    ClampColumnRange(CurrentArea(), &f, &n);
    EXPECT_EQ(f, c.wantFirst) << c.first << "," << c.count;
    EXPECT_EQ(n, c.wantCount) << c.first << "," << c.count;
  }
  struct Range {
    int first, wantFirst, wantLast;
  } ranges[] = {{-1, 0, 21}, {-2, 0, 21}, {0, 0, 0}, {7, 7, 7}, {99, 21, 21}};
  for (const auto& r : ranges) {
    int f = r.first, l = 1234;
    ColumnRange(CurrentArea(), &f, &l);
    EXPECT_EQ(f, r.wantFirst) << r.first;
    EXPECT_EQ(l, r.wantLast) << r.first;
  }
  // With no columns, ColumnRange gives the empty range 0..-1 and ClampColumnRange gives count 0.
  CurrentArea()->columnCount = 0;
  int f = -1, l = 0, n = 3;
  ColumnRange(CurrentArea(), &f, &l);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(l, -1);
  f = 4;
  ClampColumnRange(CurrentArea(), &f, &n);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(n, 0);
}

TEST_F(AreaFixture, ColumnArraysAreAddressedOnlyWhileLocked) {
  // No columns yet, so nothing is locked and the answer is false.
  EXPECT_FALSE(LockColumnArrays(CurrentArea()));
  setColumns(2);
  CurrentArea()->hiddenColumns = 1;
  CurrentArea()->columnCount = 1;
  // The first 16-bit field is set to 10. The descriptor is then expected to report that element
  // size and data starting two bytes in.
  Handle strings = NewHandleClear(2 + 3 * 10);
  PutField<int16_t>(DerefHandle(strings), 0, 10);
  Handle longs = NewHandleClear(12);
  HLock(CurrentArea()->columnBlock);
  Columns(CurrentArea())[0].arrayRef = strings;
  Columns(CurrentArea())[1].arrayRef = longs;  // hidden columns are locked too
  ColumnArrays(CurrentArea())[0].kind = kTypeStringArray;
  ColumnArrays(CurrentArea())[1].kind = kTypeLongintArray;

  ASSERT_TRUE(LockColumnArrays(CurrentArea()));
  ColumnArray* d = ColumnArrays(CurrentArea());
  EXPECT_TRUE(HIsLocked(strings) && HIsLocked(longs));
  EXPECT_EQ(d[0].elementSize, 10);
  EXPECT_EQ(d[0].data, DerefHandle(strings) + 2);
  EXPECT_EQ(d[1].data, DerefHandle(longs));
  UnlockColumnArrays(CurrentArea());
  EXPECT_FALSE(HIsLocked(strings) || HIsLocked(longs));
  // The address is cleared on unlock while the kind set above is kept.
  EXPECT_EQ(d[0].data, nullptr);
  EXPECT_EQ(d[0].kind, kTypeStringArray);
  HUnlock(CurrentArea()->columnBlock);
  DisposeHandle(strings);
  DisposeHandle(longs);
}

TEST(ColumnDefaults, MissingFontsAndZeroSizesFallBack) {
  ResourceRecord list;
  list.type = FourCC("STR#");
  list.id = 31000;
  std::vector<std::string> entries = {"No Such Face", "0", "1", "No Such Face", "0", "2", "No Such Face", "-4", "4"};
  // The list is built by hand: a 16-bit item count, then each item as a counted string.
  list.data = {0, uint8_t(entries.size())};
  for (auto& e : entries) {
    list.data.push_back(uint8_t(e.size()));
    list.data.insert(list.data.end(), e.begin(), e.end());
  }
  std::vector<uint8_t> fork;
  std::string error;
  ASSERT_TRUE(BuildResourceFork({list}, &fork, &error)) << error;
  int16_t file = OpenResFileFromData(fork.data(), fork.size());
  ASSERT_GT(file, 0);
  // Only "geneva" is known, as font 3, so every missing face falls back to 3.
  auto lookup = [](ConstStringPtr name, int16_t* n) {
    if (Text(name) == "geneva") {
      *n = 3;
      return true;
    }
    return false;
  };
  ColumnDefaults d = LoadColumnDefaults(31000, lookup);
  CloseResFile(file);
  EXPECT_EQ(d.headerFont, 3);
  EXPECT_EQ(d.listFont, 3);
  EXPECT_EQ(d.footerFont, 3);
  // Sizes 0, 0 and -4 fall back to 12, 10 and 10.
  EXPECT_EQ(d.headerSize, 12);
  EXPECT_EQ(d.listSize, 10);
  EXPECT_EQ(d.footerSize, 10);
  // Styles pass through unchanged.
  EXPECT_EQ(d.headerStyle, 1);
  EXPECT_EQ(d.listStyle, 2);
  EXPECT_EQ(d.footerStyle, 4);
}

}  // namespace
