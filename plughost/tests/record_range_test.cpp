// Loading record ranges into named arrays, and sorting a selection, checked
// against SQLite's own ORDER BY on a second connection to the same file.
#include "plughost/record_range.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <map>

using namespace plughost;

namespace {

// Builds one field-list entry in either layout, with the length-counted name from byte 0. The long
// form puts -1 at 32, 2 at 36, table at 38 and field at 40; the short form puts 2 at 31, table at
// 34 and field at 36.
std::string Entry(const std::string& name, int16_t table, int16_t field, bool longForm) {
  std::string e(longForm ? 42 : 38, '\0');
  e[0] = static_cast<char>(name.size());
  std::memcpy(&e[1], name.data(), name.size());
  if (longForm) {
    PutField<int32_t>(e.data(), 32, -1);
    e[36] = 2;
    PutField<int16_t>(e.data(), 38, table);
    PutField<int16_t>(e.data(), 40, field);
  } else {
    e[31] = 2;
    PutField<int16_t>(e.data(), 34, table);
    PutField<int16_t>(e.data(), 36, field);
  }
  return e;
}

class RecordRange : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    // In memory-backed storage: every insert commits.
    char tmpl[] = "/dev/shm/record_range_XXXXXX";
    // A real file is needed so a second SQLite connection can read the same data; /tmp is used
    // when /dev/shm gives no file.
    int fd = mkstemp(tmpl);
    if (fd < 0) {
      std::strcpy(tmpl, "/tmp/record_range_XXXXXX");
      fd = mkstemp(tmpl);
    }
    ASSERT_GE(fd, 0);
    // Only the name is kept: the database opens the file itself, and TearDown unlinks it.
    close(fd);
    path = tmpl;
    ASSERT_TRUE(db.Open(path, &err)) << err;
    TableDef t{"Item",
               {{"Name", kFieldAlpha, 6}, {"Qty", kFieldInteger}, {"Price", kFieldReal}, {"Note", kFieldText}}};
    ASSERT_EQ(db.CreateTable(t, &err), 1) << err;
    const char* names[] = {"pear", "apple", "fig", "Kiwi", "date"};
    // For i from 1 to 60, record i gets Name names[i % 5], Qty i % 4, Price i * 0.5 and Note "n" +
    // i.
    for (int i = 1; i <= 60; i++)
      ASSERT_TRUE(db.Insert(1, 1,
                            {{1, DbValue::Bytes(names[i % 5])},
                             {2, DbValue::Int(i % 4)},
                             {3, DbValue::Real(i * 0.5)},
                             {4, DbValue::Bytes("n" + std::to_string(i))}},
                            &err));
  }
  void TearDown() override {
    for (auto& [n, v] : arrays) FreeValue(&v);
    unlink(path.c_str());
  }
  int16_t Load(const std::string& list, int size, int32_t first, int32_t last, int32_t n) {
    // Arrays are kept by name. An array delivered again under the same name frees the earlier one
    // first, and TearDown frees the rest.
    return LoadRecordRange(db, 1, list, size, first, last, n, [this](const std::string& name, const VarRecord& a) {
      FreeValue(&arrays[name]);
      arrays[name] = a;
    });
  }
  Database db;
  std::string path;
  std::map<std::string, VarRecord> arrays;
};

TEST_F(RecordRange, FillsElementsInSelectionOrderForBothLayouts) {
  std::string err;
  ASSERT_TRUE(db.Select(1, 1, 2, "=", DbValue::Int(1), &err));  // records 1, 5, 9, ... (15 of them)
  auto sel = db.Selection(1, 1);
  ASSERT_EQ(sel.size(), 15u);
  for (bool longForm : {true, false}) {
    std::string list = Entry("aGRDAlph1", 1, 1, longForm) + Entry("aGRDReal1", 1, 3, longForm);
    // Positions 11..17 over 15 selected records: elements 1..5 hold records sel[10]..sel[14], and
    // elements 6 and 7 are empty.
    ASSERT_EQ(Load(list, longForm ? 42 : 38, 11, 17, 2), 0);
    const VarRecord& names = arrays["aGRDAlph1"];
    const VarRecord& prices = arrays["aGRDReal1"];
    ASSERT_EQ(ArrayCount(names), 7);  // positions past the selection's end are empty
    for (int i = 1; i <= 5; i++) {
      double price = GetField<double>(ElementAddress(prices, i), 0);
      // Element i holds selection position 10 + i, which is index 9 + i.
      EXPECT_EQ(price, db.Get(sel[static_cast<size_t>(9 + i)], 1, 3)->r) << i;
    }
    EXPECT_EQ(ElementAddress(names, 6)[0], 0);
    EXPECT_EQ(GetField<double>(ElementAddress(prices, 7), 0), 0.0);
  }
  EXPECT_EQ(FieldListEntrySize(0x0700), 42);
  EXPECT_EQ(FieldListEntrySize(0x0560), 38);  // 0x360 once the old offset is taken out
}

TEST_F(RecordRange, ABadListDeliversNothing) {
  db.SelectAll(1, 1);
  std::string good = Entry("aGRDIntg1", 1, 2, true);
  // Each call fails before anything is delivered: field 9 is past the table's four fields, table 7
  // does not exist, first 0 is below 1, and a count of 2 needs 84 bytes where only 42 are given.
  EXPECT_EQ(Load(good + Entry("aGRDText1", 1, 9, true), 42, 1, 5, 2), kErrNoSuchField);
  EXPECT_EQ(Load(good + Entry("aGRDText1", 7, 1, true), 42, 1, 5, 2), kErrNoSuchTable);
  EXPECT_EQ(Load(good, 42, 0, 5, 1), -1);
  EXPECT_EQ(Load(good, 42, 1, 5, 2), -1);  // the list is shorter than its count
  EXPECT_TRUE(arrays.empty());
  // First 3 and last 2 is the allowed empty range, giving success with a zero-element array.
  ASSERT_EQ(Load(good, 42, 3, 2, 1), 0);  // an empty range
  EXPECT_EQ(ArrayCount(arrays["aGRDIntg1"]), 0);
}

TEST_F(RecordRange, SortMatchesSqliteOrderBy) {
  std::string err;
  // Price > 4.0 keeps records 9 to 60, which is 52 of them.
  ASSERT_TRUE(db.Select(1, 1, 3, ">", DbValue::Real(4.0), &err));
  sqlite3* peer = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &peer), SQLITE_OK);
  struct Case {
    std::vector<std::pair<int, bool>> levels;
    const char* order;
  };
  for (const Case& c :
       {Case{{{1, true}, {2, false}}, "f1 ASC, f2 DESC"}, Case{{{2, false}, {1, true}}, "f2 DESC, f1 ASC"},
        Case{{{2, true}, {3, false}}, "f2 ASC, f3 DESC"}}) {
    ASSERT_TRUE(db.Sort(1, 1, c.levels, &err)) << err;
    std::vector<int64_t> want;
    sqlite3_stmt* s = nullptr;
    // Appending rowid makes the SQLite order total, so a match also requires ties to be broken by
    // record number. The capitalised "Kiwi" among lowercase names makes the Name order depend on
    // how case compares.
    std::string sql = std::string("SELECT rowid FROM t1 WHERE f3 > 4.0 ORDER BY ") + c.order + ", rowid";
    ASSERT_EQ(sqlite3_prepare_v2(peer, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) want.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    // The selection holds rowids and is compared whole with the SQLite result.
    EXPECT_EQ(db.Selection(1, 1), want) << c.order;
  }
  sqlite3_close(peer);
  std::vector<std::pair<int, bool>> many(16, {1, true});
  EXPECT_FALSE(db.Sort(1, 1, many, &err));  // at most 15 levels
}

TEST_F(RecordRange, AlphanumericValuesKeepTheFieldLength) {
  std::string err;
  int64_t id = db.Insert(1, 1, {{1, DbValue::Bytes("watermelon")}}, &err);
  ASSERT_NE(id, 0);
  // Name was declared with length 6, so the insert keeps six bytes.
  EXPECT_EQ(db.Get(id, 1, 1)->s, "waterm");
}

}  // namespace
