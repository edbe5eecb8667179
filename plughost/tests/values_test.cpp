// Byte layouts of host values, declaration and statement parsing.
#include "plughost/values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/resources/resources.h"
#include "plughost/decl.h"
#include "plughost/rsrc_reader.h"
#include "plughost/statement.h"

using namespace plughost;

// Each expected size is (3 + 1) times the element size, because element 0 is stored too: real 4 ×
// 8 = 32, string 2 + 4 × 11 = 46, boolean (4 + 7) / 8 = 1 byte, and 2D 4 × 12 = 48, one variable
// record per row.
TEST(HostArrayLayout, ElementSizesAndSpareSlot) {
  struct Case {
    uint8_t type;
    int16_t stringSize;
    int32_t expectedBytes;  // for 3 elements plus element 0
  } cases[] = {{kTypeRealArray, 0, 32},    {kTypeIntegerArray, 0, 8}, {kTypeLongintArray, 0, 16},
               {kTypeDateArray, 0, 24},    {kTypeTextArray, 0, 24},   {kTypePictureArray, 0, 16},
               {kTypeStringArray, 11, 46}, {kTypeBooleanArray, 0, 1}, {kType2DArray, 0, 48}};
  for (auto& c : cases) {
    VarRecord r;
    ASSERT_TRUE(NewArray(&r, c.type, 3, c.stringSize)) << int(c.type);
    EXPECT_EQ(r.b[0], c.type);
    EXPECT_EQ(GetField<int32_t>(r.b, 2), 3);
    EXPECT_EQ(GetHandleSize(ArrayData(r)), c.expectedBytes) << int(c.type);
    FreeValue(&r);
  }
}

// With element size 8, element 2 starts after the 2-byte size header and elements 0 and 1, at 2 +
// 2 × 8 = 18. Index 3 is past the count of 2, so it has no address.
TEST(HostArrayLayout, StringArrayHeadedByElementSize) {
  VarRecord r;
  ASSERT_TRUE(NewArray(&r, kTypeStringArray, 2, 8));
  EXPECT_EQ(GetField<int16_t>(DerefHandle(ArrayData(r)), 0), 8);
  uint8_t* e2 = ElementAddress(r, 2);
  EXPECT_EQ(e2 - reinterpret_cast<uint8_t*>(DerefHandle(ArrayData(r))), 2 + 2 * 8);
  EXPECT_EQ(ElementAddress(r, 3), nullptr);
  FreeValue(&r);
}

// Element 1 is bit 1 of byte 0 and element 9 is bit 1 of byte 1, so both bytes read 0x02. Index 11
// is past the count of 10 and is rejected.
TEST(HostArrayLayout, BooleanBitsLeastSignificantFirstAndResize) {
  VarRecord r;
  ASSERT_TRUE(NewArray(&r, kTypeBooleanArray, 10));
  ASSERT_TRUE(SetBoolElement(r, 1, true));
  ASSERT_TRUE(SetBoolElement(r, 9, true));
  EXPECT_FALSE(SetBoolElement(r, 11, true));
  auto* d = reinterpret_cast<uint8_t*>(DerefHandle(ArrayData(r)));
  EXPECT_EQ(d[0], 0x02);
  EXPECT_EQ(d[1], 0x02);
  // Shrinking clears the dropped bits, so growing again shows false.
  ASSERT_TRUE(ResizeArray(&r, 5));
  ASSERT_TRUE(ResizeArray(&r, 10));
  bool v = true;
  ASSERT_TRUE(GetBoolElement(r, 9, &v));
  EXPECT_FALSE(v);
  FreeValue(&r);
}

// Each text element holds its length at 0 and its handle at 2. Shrinking to 1 frees the texts of
// elements 2 and 3. The copy must hold a new handle for element 1 rather than share it, and
// freeing both values returns the handle count to its starting value.
TEST(HostArrayLayout, ShrinkingTextArrayDisposesRemovedTexts) {
  int32_t before = LiveHandleCount();
  VarRecord r;
  ASSERT_TRUE(NewArray(&r, kTypeTextArray, 3));
  for (int i = 1; i <= 3; i++) {
    Handle h = BytesHandle("text");
    PutField<uint32_t>(ElementAddress(r, i), 2, h);
    PutField<int16_t>(ElementAddress(r, i), 0, 4);
  }
  ASSERT_TRUE(ResizeArray(&r, 1));
  EXPECT_EQ(LiveHandleCount(), before + 2);  // the data and one text
  VarRecord copy;
  ASSERT_TRUE(CopyValue(r, &copy));
  EXPECT_NE(GetField<uint32_t>(ElementAddress(copy, 1), 2), GetField<uint32_t>(ElementAddress(r, 1), 2));
  FreeValue(&copy);
  FreeValue(&r);
  EXPECT_EQ(LiveHandleCount(), before);
}

// Copying the row's record into element 2 hands the row's data handle to the outer array, which is
// why no separate FreeValue(&row) is needed.
TEST(HostArrayLayout, TwoDimensionalRowsAreVariableRecords) {
  int32_t before = LiveHandleCount();
  VarRecord outer, row;
  ASSERT_TRUE(NewArray(&outer, kType2DArray, 2));
  ASSERT_TRUE(NewArray(&row, kTypeLongintArray, 4));
  std::memcpy(ElementAddress(outer, 2), row.b, kVarRecordSize);
  EXPECT_EQ(ElementAddress(outer, 2)[0], kTypeLongintArray);
  EXPECT_EQ(GetField<int32_t>(ElementAddress(outer, 2), kVarArrayCount), 4);
  FreeValue(&outer);  // frees the row too
  EXPECT_EQ(LiveHandleCount(), before);
}

// "*" marks a var parameter and ">" an out parameter, "{N}" repeats a parameter N times, and ":"
// introduces the result kind. SlotCount counts repeats, so "L;I>{15}" takes 1 + 15 = 16 slots. K
// in "{N@K}" numbers parameters from 1: "@3" names the third parameter, an I, while in
// "Name(L;I>{5@3})" parameter 3 comes after the out parameter. ParameterText writes kinds and
// repeats back without the out marker or count reference.
TEST(HostDeclarations, ParsesKindsModifiersAndRepeats) {
  std::string err;
  auto d = ParseDeclaration("TcpReceive(L;T*;I;L;I;S;L):L", &err);
  ASSERT_TRUE(d) << err;
  EXPECT_EQ(d->name, "TcpReceive");
  ASSERT_EQ(d->params.size(), 7u);
  EXPECT_TRUE(d->params[1].isVar);
  EXPECT_EQ(d->result, 'L');
  d = ParseDeclaration("GetSortOrder(L;I>{15})", &err);
  ASSERT_TRUE(d) << err;
  EXPECT_TRUE(d->params[1].isOut);
  EXPECT_EQ(SlotCount(*d), 16);
  EXPECT_EQ(d->result, 0);
  ASSERT_TRUE(ParseDeclaration("TimerNow():L", &err));
  // "{N@K}": parameter K says how many of the N out values come back; the
  // storage is that of "{N}".
  d = ParseDeclaration("GetColumnWidths(L;I;I;I>{255@3})", &err);
  ASSERT_TRUE(d) << err;
  EXPECT_EQ(d->params[3].repeat, 255);
  EXPECT_EQ(d->params[3].countParam, 3);
  EXPECT_EQ(ParameterText(*d), "L;I;I;I{255}");
  for (const char* bad : {"", "(L)", "Name", "Name(L", "Name(X)", "Name(L;)", "Name(L):Q", "Name(L{0})",
                          "Name(L{999})", "Name(L):LL", "Name(L{3)",
                          "Name(L;I{5@1})",   // not an out parameter
                          "Name(S;I>{5@1})",  // the count is not an integer
                          "Name(L;I>{5@3})",  // not an earlier parameter
                          "Name(L;I>{5@})", "Name(L;I>{5@x})"})
    EXPECT_FALSE(ParseDeclaration(bad, &err)) << bad;
}

// The declarations shipped in the host-side resource file parse, and every
// name is unique within its plug-in.
TEST(HostDeclarations, ResourceListsParse) {
  // host.rsrc is built into the same folder as this test program.
  char exe[4096];
  // readlink does not add a terminating zero, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  std::string dir(exe);
  dir = dir.substr(0, dir.rfind('/'));
  // Each pair is a string list id and the least number of entries that list must hold.
  for (auto [id, minCount] : {std::pair<int16_t, size_t>{20001, 91}, {21001, 96}}) {
    int16_t ref = OpenResFile((dir + "/host.rsrc").c_str());
    ASSERT_GT(ref, 0);
    auto list = ReadStringList(id);
    CloseResFile(ref);
    ASSERT_GE(list.size(), minCount) << id;
    std::set<std::string> names;
    for (auto& entry : list) {
      // Empty entries are skipped rather than parsed.
      if (entry.empty()) continue;
      std::string err;
      auto d = ParseDeclaration(entry, &err);
      ASSERT_TRUE(d) << err;
      // insert reports false for a name already seen, so a duplicate within one list fails here.
      EXPECT_TRUE(names.insert(d->name).second) << d->name;
    }
  }
}

// Arguments are separated by semicolons, and a quoted string may contain them. A bare word stays
// text, a bracketed name becomes a table argument, and numbers may be negative or fractional.
// Without parentheses there are no arguments, and a name may contain spaces. Rejected forms
// include an empty argument, unclosed quotes or brackets, and a nested call.
TEST(HostStatements, ParsesMethodCalls) {
  std::string err;
  auto s = ParseStatement("OnExit(area1;12;\"a;b\";[Person];-2.5)", &err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->name, "OnExit");
  ASSERT_EQ(s->args.size(), 5u);
  EXPECT_EQ(s->args[0].text, "area1");
  EXPECT_EQ(s->args[1].kind, StatementArg::kNumber);
  EXPECT_EQ(s->args[1].number, 12);
  EXPECT_EQ(s->args[2].text, "a;b");
  EXPECT_EQ(s->args[3].kind, StatementArg::kTable);
  EXPECT_EQ(s->args[3].text, "Person");
  EXPECT_EQ(s->args[4].number, -2.5);
  s = ParseStatement("Compiler_GRD", &err);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->args.empty());
  s = ParseStatement("UNLOAD RECORD([Person])", &err);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "UNLOAD RECORD");
  for (const char* bad : {"", "(x)", "M(a", "M(a;;b)", "M(\"open)", "M([)", "M(f(x))", "M(a b\"c)"})
    EXPECT_FALSE(ParseStatement(bad, &err)) << bad;
}
