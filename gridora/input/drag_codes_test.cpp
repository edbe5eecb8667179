/*
 * Checks code storage, matching that ignores case but compares accents, the 15-character cut, the
 * order in which an area's destination tables are tried, and the drop-area commands. Codes are
 * built with Counted or Offered and written through Store. The last test builds CommandCall
 * argument arrays by hand and checks that a block without the drop-area tag is left untouched.
 */
#include "gridora/input/drag_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gridora/records/area_registry.h"
#include "platform/memory/handles.h"

using namespace gridora;

namespace {

// A length byte followed by the text, which holds only for strings under 256 characters.
std::string Counted(const std::string& s) { return std::string(1, char(s.size())) + s; }

// Codes as a drag carries them: 16-byte counted slots.
struct Offered {
  // Zero-initialized so that slots past count read as empty codes.
  unsigned char slots[kDragCodesPerSet][16] = {};
  int count = 0;
  explicit Offered(std::vector<std::string> codes) {
    for (const auto& c : codes) {
      slots[count][0] = uint8_t(c.size());
      std::memcpy(slots[count] + 1, c.data(), c.size());
      ++count;
    }
  }
};

// The pointers point into counted's strings, so they are collected only after counted is complete
// and are used while it is still alive.
void Store(DragCodeTable& table, std::vector<std::string> codes) {
  std::vector<std::string> counted;
  for (auto& c : codes) counted.push_back(Counted(c));
  std::vector<const unsigned char*> ptrs;
  for (auto& c : counted) ptrs.push_back(reinterpret_cast<const unsigned char*>(c.data()));
  StoreDragCodes(table, ptrs.data(), int(ptrs.size()));
}

TEST(DragCodes, MatchIgnoresCaseButNotAccents) {
  DragCodeTable table;
  Store(table, {"Orders", "caf\x8E"});  // "café" in the host's character set
  EXPECT_TRUE(DragCodesMatch(table, Offered({"x", "ORDERS"}).slots, 2));
  EXPECT_TRUE(DragCodesMatch(table, Offered({"CAF\x83"}).slots, 1));  // "CAFÉ"
  // Without the accent the code differs from the stored one, since accents are compared.
  EXPECT_FALSE(DragCodesMatch(table, Offered({"cafe"}).slots, 1));
  // A prefix does not match, because the lengths must be equal too.
  EXPECT_FALSE(DragCodesMatch(table, Offered({"Order"}).slots, 1));
  // Only the offered count is read, and an empty table accepts nothing.
  EXPECT_FALSE(DragCodesMatch(table, Offered({"x", "orders"}).slots, 1));
  DragCodeTable empty;
  Store(empty, {});
  // The empty offered code is skipped, and the table holds no codes anyway.
  EXPECT_FALSE(DragCodesMatch(empty, Offered({""}).slots, 1));
}

// Every slot is stored as given; matching stops at the first empty slot.
TEST(DragCodes, EmptySlotIsKeptAndEndsTheMatch) {
  DragCodeTable table;
  Store(table, {"rows", "", "later"});
  EXPECT_EQ(table[1][0], 0);
  // Six bytes, the count 5 and five characters, show that the code after the empty slot was
  // stored.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(table[2]), 6), Counted("later"));
  EXPECT_TRUE(DragCodesMatch(table, Offered({"ROWS"}).slots, 1));
  // Still no match, since matching ends at the empty slot 1.
  EXPECT_FALSE(DragCodesMatch(table, Offered({"later"}).slots, 1));
}

TEST(DragCodes, CutTo15AndMatchedAsCut) {
  DragCodeTable table;
  Store(table, {"ABCDEFGHIJKLMNOPQRST"});
  EXPECT_EQ(table[0][0], 15);
  EXPECT_TRUE(DragCodesMatch(table, Offered({"abcdefghijklmno"}).slots, 1));
  // The 16-character offered code is longer than the stored 15, so it no longer equals it.
  EXPECT_FALSE(DragCodesMatch(table, Offered({"abcdefghijklmnop"}).slots, 1));
}

TEST(DragCodes, AcceptedKindIsTheFirstMatchingTable) {
  Handle h = NewHandleClear(AreaBlockSize(0));
  HLock(h);
  auto* a = reinterpret_cast<AreaRecord*>(DerefHandle(h));
  Store(DestinationCodes(a, kDragColumns), {"shared", "col"});
  Store(DestinationCodes(a, kDragCells), {"shared"});
  Store(SourceCodes(a, kDragRows), {"mine"});
  // Columns is tried before cells and rows has no codes yet, so the shared code yields columns.
  EXPECT_EQ(AcceptedDropKind(a, Offered({"SHARED"}).slots, 1), kDragColumns);
  // Source tables are never consulted for drops.
  EXPECT_EQ(AcceptedDropKind(a, Offered({"mine"}).slots, 1), kDragNone);  // a source code
  Store(DestinationCodes(a, kDragRows), {"Shared"});
  // Once rows holds the code too, rows wins as the first kind tried.
  EXPECT_EQ(AcceptedDropKind(a, Offered({"shared"}).slots, 1), kDragRows);
  DisposeHandle(h);
}

TEST(DragCodes, DropAreaCommandsStoreOnlyIntoADropArea) {
  Handle h = NewHandleClear(Size(sizeof(DropAreaRecord)));
  auto* r = reinterpret_cast<DropAreaRecord*>(DerefHandle(h));
  // The tag is what makes IsDropArea accept the block.
  r->tag = kDropAreaTag;
  r->option1 = r->option2 = 1;
  int32_t ref = int32_t(uint32_t(h));
  int16_t v1 = 0, v2 = 5;
  std::vector<std::string> codes = {Counted("Rows"), Counted("ABCDEFGHIJKLMNOPQRST")};
  // Parameter 0 is the handle as a long, and parameters 1 and 2 are the two option values.
  void* values[] = {&ref, &v1, &v2};
  SetDropAreaValuesCmd(CommandCall{values, nullptr});
  // The handle, then ten code parameters, of which only the first two are set.
  void* codeArgs[11] = {&ref, codes[0].data(), codes[1].data()};
  SetDropAreaCodesCmd(CommandCall{codeArgs, nullptr});
  r = reinterpret_cast<DropAreaRecord*>(DerefHandle(h));
  EXPECT_EQ(r->option1, 0);
  EXPECT_EQ(r->option2, 5);
  EXPECT_TRUE(DragCodesMatch(r->codes, Offered({"rows"}).slots, 1));
  // The 20-character code is cut to 15.
  EXPECT_EQ(r->codes[1][0], 15);
  // Slots after the given codes stay cleared.
  EXPECT_EQ(r->codes[2][0], 0);
  // Another block is left alone.
  Handle other = NewHandleClear(Size(sizeof(DropAreaRecord)));
  ref = int32_t(uint32_t(other));
  SetDropAreaValuesCmd(CommandCall{values, nullptr});
  // The untagged block is not a drop area, so option2 keeps the zero of its cleared allocation.
  EXPECT_EQ(reinterpret_cast<DropAreaRecord*>(DerefHandle(other))->option2, 0);
  DisposeHandle(other);
  DisposeHandle(h);
}

}  // namespace
