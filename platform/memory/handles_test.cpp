/*
 * Tests the handle heap and address tokens through their public calls with gtest. They cover
 * rejection of bad and disposed ids, delayed reuse of slots, state-byte nesting, moving mode with
 * locked and unlocked blocks, resizing, copying and appending, the Munger cases, fixed pointers,
 * and token release. Tests that change the moving mode restore it afterwards, except the death
 * test, which runs only under the address sanitizer.
 */
#include "platform/memory/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory/address_tokens.h"

namespace {

// The block's bytes are read through its current address, so this must be called after any move.
std::string bytes(Handle h) { return std::string(DerefHandle(h), size_t(GetHandleSize(h))); }

Handle handleOf(const std::string& s) {
  Handle h = 0;
  // The handle is created through PtrToHand, and a failure is reported as a test failure.
  EXPECT_EQ(PtrToHand(s.data(), &h, Size(s.size())), noErr);
  return h;
}

TEST(Handles, BadIdsAreReportedNotFatal) {
  Handle disposed = NewHandle(8);
  DisposeHandle(disposed);
  // Every operation is tried on each rejected id: 0, ids whose index lies beyond the table, and a
  // disposed id.
  for (Handle h : {Handle(0), Handle(0xDEADBEEF), Handle(0x01FFFFFF), disposed}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(DerefHandle(h), nullptr);
    EXPECT_NE(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 0);
    HLock(h);
    EXPECT_NE(MemError(), noErr);
    SetHandleSize(h, 10);
    EXPECT_NE(MemError(), noErr);
    EXPECT_LT(Munger(h, 0, "a", 1, "b", 1), 0);
    EXPECT_EQ(DuplicateHandle(h), 0u);
    EXPECT_FALSE(IsValidHandle(h));
    DisposeHandle(h);  // disposing twice is an error, not a crash
    EXPECT_NE(MemError(), noErr);
  }
  // The last id tried is the disposed one, which is non-zero, so the final error is memWZErr, not
  // nilHandleErr.
  EXPECT_EQ(MemError(), memWZErr);
  DerefHandle(0);
  EXPECT_EQ(MemError(), nilHandleErr);
}

TEST(Handles, DisposedIdIsNotReissuedSoon) {
  Handle first = NewHandle(1);
  DisposeHandle(first);
  // Each pass queues one more freed slot, and a slot is reissued only after more than 256 are
  // waiting. By the time first's slot comes back, its generation has changed.
  for (int i = 0; i < 1000; ++i) {
    Handle h = NewHandle(1);
    ASSERT_NE(h, first);
    DisposeHandle(h);
  }
}

TEST(Handles, StateByteRoundTripsAcrossNestedUse) {
  Handle h = NewHandleClear(16);
  HPurge(h);
  int8_t outer = HGetState(h);
  EXPECT_EQ(uint8_t(outer), kHandlePurgeableBit);
  // Outer user locks; an inner user saves, locks, restores: the outer lock stays.
  HLock(h);
  // The saved state already includes the outer lock, so restoring it keeps the block locked.
  int8_t saved = HGetState(h);
  HLock(h);
  HSetState(h, saved);
  EXPECT_TRUE(HIsLocked(h));
  HSetState(h, outer);
  EXPECT_FALSE(HIsLocked(h));
  EXPECT_EQ(HGetState(h), outer);
  HSetRBit(h);
  EXPECT_EQ(uint8_t(HGetState(h)), kHandlePurgeableBit | kHandleResourceBit);
  HClrRBit(h);
  HNoPurge(h);
  EXPECT_EQ(HGetState(h), 0);
  DisposeHandle(h);
}

TEST(Handles, LockedBlockKeepsItsAddressUnlockedOneMoves) {
  bool was = MovingMode();
  SetMovingMode(true);
  Handle locked = handleOf("locked");
  Handle loose = handleOf("loose");
  HLock(locked);
  Ptr lockedAt = DerefHandle(locked);
  Ptr looseAt = DerefHandle(loose);
  // This allocation shuffles every unlocked block, so only loose changes address.
  Handle other = NewHandle(4);
  EXPECT_EQ(DerefHandle(locked), lockedAt);
  EXPECT_NE(DerefHandle(loose), looseAt);
  EXPECT_EQ(bytes(loose), "loose");
  EXPECT_EQ(bytes(locked), "locked");
  // A locked block can shrink in place but cannot move to grow.
  SetHandleSize(locked, 3);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(DerefHandle(locked), lockedAt);
  // The request exceeds the capacity of 6, and a locked block cannot move to grow, so the contents
  // stay "loc".
  SetHandleSize(locked, 4096);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(bytes(locked), "loc");
  for (Handle h : {locked, loose, other}) DisposeHandle(h);
  SetMovingMode(was);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(HandlesDeathTest, StalePointerIntoMovedBlockIsCaught) {
  SetMovingMode(true);
  EXPECT_DEATH(
      {
        Handle h = handleOf("stale");
        volatile char* p = DerefHandle(h);
        Handle other = NewHandle(1);  // moves h
        (void)other;
        char c = p[0];
        (void)c;
      },
      "heap-use-after-free");
}
#endif

TEST(Handles, ResizeKeepsContentsAndZeroSizeIsValid) {
  Handle h = handleOf("abc");
  // After growing, the old bytes are copied to the front of the new allocation.
  SetHandleSize(h, 100000);
  EXPECT_EQ(std::string(DerefHandle(h), 3), "abc");
  SetHandleSize(h, 0);
  EXPECT_EQ(GetHandleSize(h), 0);
  // Shrinking to zero keeps a non-null address, either the old allocation or a one-byte one.
  EXPECT_NE(DerefHandle(h), nullptr);
  SetHandleSize(h, -1);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(NewHandle(-5), 0u);
  EXPECT_EQ(MemError(), memFullErr);
  DisposeHandle(h);
}

TEST(Handles, DuplicateAndAppend) {
  Handle a = handleOf("abc");
  Handle b = DuplicateHandle(a);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(PtrAndHand("de", a, 2), noErr);
  EXPECT_EQ(HandAndHand(a, b), noErr);
  EXPECT_EQ(bytes(a), "abcde");
  EXPECT_EQ(bytes(b), "abcabcde");
  // The source size is read before the destination grows, so exactly the five original bytes are
  // appended.
  EXPECT_EQ(HandAndHand(a, a), noErr);  // appending a block to itself
  EXPECT_EQ(bytes(a), "abcdeabcde");
  Handle c = a;
  EXPECT_EQ(HandToHand(&c), noErr);
  EXPECT_NE(c, a);
  EXPECT_EQ(bytes(c), bytes(a));
  for (Handle h : {a, b, c}) DisposeHandle(h);
}

struct MungerCase {
  const char* name;
  std::string start;
  int32_t offset;
  const char* ptr1;
  int32_t len1;
  const char* ptr2;
  int32_t len2;
  int32_t result;
  std::string after;
};

TEST(Handles, MungerContract) {
  // Each case lists the text, offset, target, replacement, expected result and expected text. For
  // example, with "one two two", "two" is found at 4 and replaced by "2", so the result is 4 + 1 =
  // 5. With "one two", " two" is found at 3 and deleted, so the result is 3.
  const MungerCase cases[] = {
      {"replace found run", "one two two", 0, "two", 3, "2", 1, 5, "one 2 two"},
      {"search starts at offset", "one two two", 5, "two", 3, "2", 1, 9, "one two 2"},
      {"not found", "one two", 0, "six", 3, "6", 1, -1, "one two"},
      {"offset past end", "abc", 4, "a", 1, "b", 1, -1, "abc"},
      {"search only", "one two", 0, "two", 3, nullptr, 0, 4, "one two"},
      {"delete found", "one two", 0, " two", 4, "", 0, 3, "one"},
      {"grow", "a-b", 0, "-", 1, "<=>", 3, 4, "a<=>b"},
      {"replace at offset, no target", "abcdef", 2, nullptr, 2, "XY", 2, 4, "abXYef"},
      {"replace to end", "abcdef", 2, nullptr, -1, "Z", 1, 3, "abZ"},
      {"insert with empty target", "abc", 1, "", 0, "++", 2, 3, "a++bc"},
      {"target at end", "xxab", 0, "ab", 2, "c", 1, 3, "xxc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = handleOf(c.start);
    EXPECT_EQ(Munger(h, c.offset, c.ptr1, c.len1, c.ptr2, c.len2), c.result);
    EXPECT_EQ(bytes(h), c.after);
    DisposeHandle(h);
  }
}

TEST(Handles, MungerReplacementFromInsideTheBlock) {
  Handle h = handleOf("abcabc");
  HLock(h);
  const char* inside = DerefHandle(h);
  HUnlock(h);
  // The replacement bytes point into the block that grows.
  std::string source(inside, 3);
  EXPECT_EQ(Munger(h, 0, "b", 1, source.data(), 3), 4);
  EXPECT_EQ(bytes(h), "aabccabc");
  DisposeHandle(h);
}

TEST(FixedBlocks, SizesAndBadPointers) {
  Ptr p = NewPtrClear(12);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetPtrSize(p), 12);
  EXPECT_EQ(p[11], 0);
  char local = 0;
  // A pointer that did not come from NewPtr reads as size 0 and sets memWZErr.
  EXPECT_EQ(GetPtrSize(&local), 0);
  EXPECT_EQ(MemError(), memWZErr);
  DisposePtr(&local);
  EXPECT_EQ(MemError(), memWZErr);
  DisposePtr(p);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_GT(FreeMem(), 0);
}

TEST(AddressTokens, NeverZeroAndDeadAfterRelease) {
  int a = 1, b = 2;
  uint32_t ta = NewAddressToken(&a);
  uint32_t tb = NewAddressToken(&b);
  EXPECT_NE(ta, 0u);
  EXPECT_NE(ta, tb);
  EXPECT_EQ(TokenAddress(ta), &a);
  ReleaseAddressToken(ta);
  EXPECT_EQ(TokenAddress(ta), nullptr);
  uint32_t again = NewAddressToken(&a);
  // The released slot is reused at once, but its generation has advanced, so the new token differs
  // from the old one.
  EXPECT_NE(again, ta);
  EXPECT_EQ(TokenAddress(0), nullptr);
  // This token's slot index was never issued, so it resolves to nullptr.
  EXPECT_EQ(TokenAddress(0x7FFFFFFF), nullptr);
  EXPECT_EQ(NewAddressToken(nullptr), 0u);
  ReleaseAddressToken(again);
  ReleaseAddressToken(tb);
}

}  // namespace
