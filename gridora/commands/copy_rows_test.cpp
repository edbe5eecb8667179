#include "gridora/commands/copy_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gridora/records/area_record.h"
#include "platform/bits/bits.h"
#include "platform/clipboard/scrap.h"
#include "platform/memory/handles.h"

using namespace gridora;

namespace {

// A string array's data: the element size, then elements 0..n.
Handle StringArray(std::initializer_list<const char*> rows) {
  const int16_t size = 8;
  Handle h = NewHandleClear(2 + size * Size(rows.size() + 1));
  char* p = DerefHandle(h);
  std::memcpy(p, &size, 2);
  int i = 1;
  for (const char* r : rows) {
    p[2 + i * size] = char(std::strlen(r));
    std::memcpy(p + 3 + i * size, r, std::strlen(r));
    ++i;
  }
  return h;
}

std::string Clipboard() {
  Handle h = NewHandle(0);
  int32_t offset = 0;
  const int32_t n = GetScrap(h, FourCC("TEXT"), &offset);
  std::string s = n > 0 ? std::string(DerefHandle(h), size_t(n)) : std::string();
  DisposeHandle(h);
  return s;
}

// Multi-row selection copies every row whose bit is set, in ascending order;
// the plug-in's bits count from the most significant bit of the first byte.
TEST(CopyRows, SelectedRowsInOrder) {
  Handle area = NewHandleClear(AreaBlockSize(2));
  HLock(area);
  SetCurrentArea(area);
  Handle columns = NewHandleClear(2 * Size(sizeof(ColumnRecord)));
  AreaRecord* a = CurrentArea();
  InitAreaRecord(a, reinterpret_cast<const unsigned char*>("\x04Grid"));
  a->columnBlock = columns;
  HLock(columns);
  Columns(a)[0].arrayRef = StringArray({"r1", "r2", "r3", "r4"});
  Columns(a)[1].arrayRef = StringArray({"a", "b", "c", "d"});
  ColumnArrays(a)[0].kind = ColumnArrays(a)[1].kind = kTypeStringArray;
  a->columnCount = 2;
  a->rowCount = 4;
  a->rowSelectionMode = 1;
  a->currentRow = 1;
  a->selectionBits = NewHandleClear(1);
  BitSet(DerefHandle(a->selectionBits), 2);
  BitSet(DerefHandle(a->selectionBits), 0);
  ASSERT_TRUE(LockColumnArrays(a));
  CopySelectedRows(a);
  EXPECT_EQ(Clipboard(), "r1\ta\rr3\tc\r");

  // Without a selected row the current row is copied.
  std::memset(DerefHandle(a->selectionBits), 0, 1);
  CopySelectedRows(a);
  EXPECT_EQ(Clipboard(), "r2\tb\r");

  UnlockColumnArrays(a);
  for (int i = 0; i < 2; ++i) DisposeHandle(Columns(a)[i].arrayRef);
  DisposeHandle(a->selectionBits);
  DisposeHandle(columns);
  DisposeHandle(area);
  gCurrentArea = {0, nullptr};
}

}  // namespace
