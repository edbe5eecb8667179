/*
 * Drives the bridge, the variable resolver, the statement builders and the array element copies
 * against FakeHost. FakeHost records each call's selector and counted name, overwrites the reentry
 * slot, answers variable lookups with gAnswer and keeps the text of executed statements. The
 * fixture installs it with a longint answer and afterwards removes the callback and the reentry
 * slot, so no test sees another test's registration.
 */
#include "host/host_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_arrays.h"
#include "host/host_variables.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

using namespace hostbridge;

namespace {

struct Call {
  int16_t selector;
  std::string name;
};
std::vector<Call> gCalls;
VarRecord gAnswer;       // what selector 19/125 fills in
std::string gStatement;  // last text of selector 30
int gSlot = 0;           // reentry slot the fake host scribbles on

std::string Pstr(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void FakeHost(int16_t selector, void* block) {
  auto* b = static_cast<unsigned char*>(block);
  gCalls.push_back({selector, Pstr(b + hcb::name)});
  // Set on every call, so a test that registers gSlot can see whether CallHost put the old value
  // back.
  gSlot = 999;
  switch (selector) {
    case 19:
    case 125: {
      // The handle field carries a token for the caller's record, and the whole kVarRecordSize
      // answer is copied there.
      auto* rec = static_cast<unsigned char*>(TokenAddress(GetField<uint32_t>(b, hcb::handle)));
      std::memcpy(rec, gAnswer.bytes, kVarRecordSize);
      break;
    }
    case 30: {
      Handle h = GetField<uint32_t>(b, hcb::handle);
      // Keeps every byte of the statement handle, so tests compare the exact text that was built.
      gStatement.assign(DerefHandle(h), size_t(GetHandleSize(h)));
      break;
    }
  }
}

std::vector<unsigned char> P(const std::string& s) {
  std::vector<unsigned char> v(s.size() + 1);
  v[0] = uint8_t(s.size());
  std::memcpy(v.data() + 1, s.data(), s.size());
  return v;
}

class HostBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostCallback(FakeHost);
    gCalls.clear();
    gAnswer = VarRecord{};
    gAnswer.bytes[0] = kTypeLongint;
  }
  void TearDown() override {
    SetHostCallback(nullptr);
    SetReentrySlot(nullptr, 0);
  }
};

TEST_F(HostBridge, CallHostPutsBackTheRegisteredStateAfterANestedRun) {
  // gSlot is 7 before the call, FakeHost sets it to 999, and CallHost must restore 7.
  SetReentrySlot(&gSlot, sizeof gSlot);
  gSlot = 7;
  CallBlock b;
  CallHost(57, b.data());
  EXPECT_EQ(gSlot, 7);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].selector, 57);
}

TEST_F(HostBridge, WithoutAHostTheCallReportsAnError) {
  SetHostCallback(nullptr);
  CallBlock b;
  CallHost(19, b.data());
  EXPECT_EQ(b.error(), -1);
}

TEST_F(HostBridge, NamesPickTheSelectorAndLoseOnlyTheirPrefix) {
  struct Case {
    std::string name;
    int16_t selector;
    std::string sent;
  } cases[] = {
      {"vCount", 19, "vCount"},
      {"\xD7"
       "vShared",
       125, "vShared"},
      {"\xD7", 19, "\xD7"},  // a lone prefix byte is a name
      {"<>v", 125, "v"},
      {"<>", 19, "<>"},
      {"a{", 19, "a{"},
      {"}", 19, "}"},
  };
  // A name with the 0xD7 prefix byte or the "<>" prefix goes to selector 125 without the prefix;
  // anything else, including a bare prefix and unmatched braces, goes to 19 as written.
  for (const auto& c : cases) {
    gCalls.clear();
    auto n = P(c.name);
    VarRecord r = ResolveVariable(n.data());
    ASSERT_EQ(gCalls.size(), 1u) << c.name;
    EXPECT_EQ(gCalls[0].selector, c.selector) << c.name;
    EXPECT_EQ(gCalls[0].name, c.sent) << c.name;
    EXPECT_EQ(r.type(), kTypeLongint);
  }
}

TEST_F(HostBridge, IndexedNamesTakeAnElementOfATwoDimensionalArray) {
  // Two elements (records 1 and 2; record 0 is the spare slot).
  Handle data = NewHandleClear(3 * kVarRecordSize);
  // Record 1's type byte is at 12 with value 11 two bytes on; record 2's is at 24 with value 22.
  Ptr p = DerefHandle(data);
  p[12] = kTypeInteger;
  PutField<int16_t>(p, 14, 11);
  p[24] = kTypeInteger;
  PutField<int16_t>(p, 26, 22);
  gAnswer = VarRecord{};
  gAnswer.bytes[0] = kType2DArray;
  PutField<int32_t>(gAnswer.bytes, kVarArrayCount, 2);
  PutField<uint32_t>(gAnswer.bytes, kVarArrayHandle, data);

  struct Case {
    std::string name;
    int type;
    int16_t value;
    size_t calls;
  } cases[] = {
      {"a2{2}", kTypeInteger, 22, 1},   {"a2{1}", kTypeInteger, 11, 1},   {"a2{3}", kTypeUndefined, 0, 1},
      {"a2{0}", kTypeUndefined, 0, 0},  {"a2{-1}", kTypeUndefined, 0, 0}, {"a2{x}", kTypeUndefined, 0, 0},
      {"<>a2{2}", kTypeInteger, 22, 1},
  };
  // Index 3 is past the count of 2 but still asks the host once for "a2"; indexes 0, -1 and x are
  // rejected before any call, and the "<>" prefix is stripped so the host sees "a2" there too.
  for (const auto& c : cases) {
    gCalls.clear();
    auto n = P(c.name);
    VarRecord r = ResolveVariable(n.data());
    EXPECT_EQ(r.type(), c.type) << c.name;
    if (c.type == kTypeInteger) {
      EXPECT_EQ(GetField<int16_t>(r.bytes, 2), c.value) << c.name;
    }
    EXPECT_EQ(gCalls.size(), c.calls) << c.name;
    if (c.calls) {
      EXPECT_EQ(gCalls[0].name, "a2") << c.name;
    }
  }
  // A count larger than the data block must not read past it.
  PutField<int32_t>(gAnswer.bytes, kVarArrayCount, 50);
  // With the count at 50, index 40 would lie far past the three records in the block, so it must
  // read as undefined.
  auto n = P("a2{40}");
  EXPECT_EQ(ResolveVariable(n.data()).type(), kTypeUndefined);
  // An index on something that is not a two-dimensional array.
  gAnswer.bytes[0] = kTypeLongintArray;
  n = P("a2{1}");
  EXPECT_EQ(ResolveVariable(n.data()).type(), kTypeUndefined);
  DisposeHandle(data);
}

TEST_F(HostBridge, StatementTextsAreBuiltAndDisposedOf) {
  auto m = P("MyMethod"), a = P("Area1"), cmd = P("UNLOAD RECORD"), t = P("Customers");
  // Counted before the texts exist, so the check at the end shows that ExecuteStatement disposed
  // of every text.
  int before = LiveHandleCount();
  struct Case {
    Handle text;
    std::string expected;
  } cases[] = {
      {NewMethodCallText(m.data(), a.data()), "MyMethod(Area1)"},
      {NewCellEntryCallText(m.data(), a.data(), 11, -1), "MyMethod(Area1;11)"},
      {NewCellEntryCallText(m.data(), a.data(), 3, 1), "MyMethod(Area1;3;1)"},
      {NewCellEntryCallText(m.data(), a.data(), 3, 0), "MyMethod(Area1;3;0)"},
      {NewCellExitCallText(m.data(), a.data(), 8), "MyMethod(Area1;8)"},
      {NewReleaseRecordText(cmd.data(), t.data()), "UNLOAD RECORD([Customers])"},
  };
  // A cell entry with -1 as its last argument drops it, while 0 and 1 are passed, as in
  // "MyMethod(Area1;3;0)".
  for (const auto& c : cases) {
    ExecuteStatement(c.text);
    EXPECT_EQ(gStatement, c.expected);
  }
  EXPECT_EQ(LiveHandleCount(), before);
  gCalls.clear();
  ExecuteStatement(Handle(0));
  EXPECT_TRUE(gCalls.empty());
}

// Arrays for the element copies: element 0 and two rows.
struct Array {
  Handle h;
  ArrayDescriptor d;
  // String arrays get their element size in the first two bytes before DescribeArray reads it; the
  // handle is locked first, as descriptors require.
  Array(int32_t kind, Size bytes, int16_t stringSize = 0) {
    h = NewHandleClear(bytes);
    if (kind == kTypeStringArray) PutField<int16_t>(DerefHandle(h), 0, stringSize);
    HLock(h);
    DescribeArray(h, kind, &d);
  }
  ~Array() { DisposeHandle(h); }
};

TEST_F(HostBridge, ScalarElementsCopyByKind) {
  struct Case {
    int32_t kind;
    int bytes;
  } cases[] = {
      {kTypeRealArray, 8}, {kKindReal8, 8}, {kTypeIntegerArray, 2}, {kTypeLongintArray, 4}, {kTypeDateArray, 6}};
  for (const auto& c : cases) {
    Array s(c.kind, 3 * c.bytes), t(c.kind, 3 * c.bytes);
    // Source element 2 holds 1, 2, 3 and so on; the target is filled with 0x55, so a copy that
    // spills past element 0 shows up at element 1.
    for (int i = 0; i < c.bytes; ++i) s.d.data[2 * c.bytes + i] = char(i + 1);
    std::memset(t.d.data, 0x55, size_t(3 * c.bytes));
    CopyArrayElement(s.d, 2, t.d, 0);
    for (int i = 0; i < c.bytes; ++i) EXPECT_EQ(t.d.data[i], char(i + 1)) << c.kind;
    EXPECT_EQ(t.d.data[c.bytes], char(0x55)) << c.kind;  // neighbour untouched
  }
}

TEST_F(HostBridge, StringAndBooleanElements) {
  Array s(kTypeStringArray, 2 + 3 * 8, 8), t(kTypeStringArray, 2 + 3 * 8, 8);
  // With element size 8, element 1 starts at data + 8 and element 2 at data + 16.
  std::memcpy(s.d.data + 8, "\x05hello", 6);
  CopyArrayElement(s.d, 1, t.d, 2);
  EXPECT_EQ(std::string(t.d.data + 16, 6), "\x05hello");

  Array b(kTypeBooleanArray, 2), c(kTypeBooleanArray, 2);
  b.d.data[1] = 0x04;  // element 10 set
  c.d.data[0] = char(0xFF);
  CopyArrayElement(b.d, 10, c.d, 3);  // set -> bit 3 stays set
  CopyArrayElement(b.d, 9, c.d, 1);   // clear -> bit 1 cleared
  EXPECT_EQ(uint8_t(c.d.data[0]), 0xFD);
  CopyArrayElement(b.d, 10, c.d, 9);
  // Element 9 is bit 1 of byte 1, so copying the set element 10 there gives 0x02.
  EXPECT_EQ(uint8_t(c.d.data[1]), 0x02);
}

TEST_F(HostBridge, TextAndPictureElementsGetTheirOwnHandles) {
  Array s(kTypeTextArray, 18), t(kTypeTextArray, 18);
  Handle text = NewHandle(3);
  std::memcpy(DerefHandle(text), "abc", 3);
  // Text elements are 6 bytes, length then handle, so element 1's length is at 6 and its handle at
  // 8.
  PutField<int16_t>(s.d.data, 6, 3);
  PutField<uint32_t>(s.d.data, 8, text);
  Handle old = NewHandle(1);
  PutField<int16_t>(t.d.data, 0, 1);
  PutField<uint32_t>(t.d.data, 2, old);

  // The target's old handle is disposed and the target gets a duplicate of text with length 3.
  CopyArrayElement(s.d, 1, t.d, 0);
  Handle copy = GetField<uint32_t>(t.d.data, 2);
  EXPECT_NE(copy, text);
  EXPECT_EQ(GetField<int16_t>(t.d.data, 0), 3);
  EXPECT_EQ(std::string(DerefHandle(copy), 3), "abc");
  EXPECT_FALSE(IsValidHandle(old));

  // Copying an element onto itself keeps its text.
  CopyArrayElement(s.d, 1, s.d, 1);
  EXPECT_TRUE(IsValidHandle(text));

  // A source handle that cannot be duplicated leaves the target empty, not
  // sharing it.
  DisposeHandle(text);
  // Duplicating the disposed handle fails, so the target gets 0 with length 0, and its previous
  // copy is disposed.
  CopyArrayElement(s.d, 1, t.d, 0);
  EXPECT_EQ(GetField<uint32_t>(t.d.data, 2), 0u);
  EXPECT_EQ(GetField<int16_t>(t.d.data, 0), 0);
  EXPECT_FALSE(IsValidHandle(copy));

  Array ps(kTypePictureArray, 12), pt(kTypePictureArray, 12);
  Handle pict = NewHandle(10);
  // Picture elements are 4-byte handles: the source's element 1 is at 4 and the target's element 2
  // is at 8.
  PutField<uint32_t>(ps.d.data, 4, pict);
  CopyArrayElement(ps.d, 1, pt.d, 2);
  Handle pc = GetField<uint32_t>(pt.d.data, 8);
  EXPECT_TRUE(IsValidHandle(pc));
  EXPECT_NE(pc, pict);
  CopyArrayElement(ps.d, 0, pt.d, 2);  // empty source clears the target
  EXPECT_EQ(GetField<uint32_t>(pt.d.data, 8), 0u);
  EXPECT_FALSE(IsValidHandle(pc));
  DisposeHandle(pict);
}

TEST_F(HostBridge, MismatchedKindsAndOutOfRangeElementsAreLeftAlone) {
  Array s(kTypeLongintArray, 12), t(kTypeIntegerArray, 6), u(kTypeLongintArray, 12);
  PutField<int32_t>(s.d.data, 4, 0x01020304);
  PutField<int32_t>(u.d.data, 8, 77);
  // Long int to integer is a kind mismatch; index 3 is past either three-element array and -1 is
  // never an element, so u's element 2 keeps 77.
  CopyArrayElement(s.d, 1, t.d, 1);
  EXPECT_EQ(GetField<int16_t>(t.d.data, 2), 0);
  CopyArrayElement(s.d, 3, u.d, 2);
  CopyArrayElement(s.d, 1, u.d, 3);
  CopyArrayElement(s.d, -1, u.d, 2);
  EXPECT_EQ(GetField<int32_t>(u.d.data, 8), 77);
  Array r8(kKindReal8, 24), r10(kTypeRealArray, 24);
  r8.d.data[8] = 9;
  // kKindReal8 and kTypeRealArray are different kinds even with the same element size, so nothing
  // is copied.
  CopyArrayElement(r8.d, 1, r10.d, 1);
  EXPECT_EQ(r10.d.data[8], 0);
}

}  // namespace
