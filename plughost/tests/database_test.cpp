// The host database: schema checks, bound values, selections, sorting, locks.
#include "plughost/database.h"

#include <gtest/gtest.h>

using namespace plughost;

class HostDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(db.Open(":memory:", &err)) << err;
    TableDef t{"Person", {{"Name", kFieldAlpha, 20}, {"Age", kFieldInteger}, {"Born", kFieldDate}}};
    ASSERT_EQ(db.CreateTable(t, &err), 1) << err;
    for (auto [name, age] : {std::pair<const char*, int>{"Ann", 41}, {"Bob", 29}, {"Cy", 35}})
      ASSERT_TRUE(db.Insert(1, 1, {{1, DbValue::Bytes(name)}, {2, DbValue::Int(age)}}, &err)) << err;
  }
  Database db;
};

TEST_F(HostDatabase, SelectsWithBoundValuesAndFixedOperators) {
  std::string err;
  ASSERT_TRUE(db.Select(1, 1, 2, ">", DbValue::Int(30), &err));
  EXPECT_EQ(db.Count(1, 1), 2);
  // A value that looks like SQL is only ever a value.
  ASSERT_TRUE(db.Select(1, 1, 1, "=", DbValue::Bytes("x' OR '1'='1"), &err));
  EXPECT_EQ(db.Count(1, 1), 0);
  ASSERT_TRUE(db.Select(1, 1, 1, "begins", DbValue::Bytes("B"), &err));
  EXPECT_EQ(db.Count(1, 1), 1);
  EXPECT_FALSE(db.Select(1, 1, 1, "; DROP TABLE t1", DbValue::Bytes("A"), &err));
  EXPECT_FALSE(db.Select(1, 1, 9, "=", DbValue::Int(1), &err));
  EXPECT_FALSE(db.Select(1, 1, 2, "=", DbValue::Bytes("old"), &err));  // wrong kind for an integer field
}

TEST_F(HostDatabase, SortsTheSelectionAndKeepsTheCurrentRecord) {
  std::string err;
  db.SelectAll(1, 1);
  ASSERT_EQ(db.Goto(1, 1, 0), 0);  // Ann
  ASSERT_TRUE(db.Sort(1, 1, {{2, true}}, &err));
  auto sel = db.Selection(1, 1);
  ASSERT_EQ(sel.size(), 3u);
  EXPECT_EQ(db.Get(sel[0], 1, 1)->s, "Bob");
  EXPECT_EQ(db.Get(sel[2], 1, 1)->s, "Ann");
  EXPECT_EQ(db.CurrentPosition(1, 1), 2);
  ASSERT_TRUE(db.Sort(1, 1, {{1, false}}, &err));
  EXPECT_EQ(db.Get(db.Selection(1, 1)[0], 1, 1)->s, "Cy");
}

TEST_F(HostDatabase, LocksBetweenProcessesAndSaveOrder) {
  db.SelectAll(1, 1);
  db.SelectAll(2, 1);
  ASSERT_EQ(db.Goto(1, 1, 0), 0);
  ASSERT_EQ(db.Goto(2, 1, 0), 0);
  EXPECT_FALSE(db.IsLocked(1, 1));
  EXPECT_TRUE(db.IsLocked(2, 1));
  EXPECT_EQ(db.SetField(2, 1, 2, DbValue::Int(50)), kErrRecordLocked);
  EXPECT_EQ(db.SetField(1, 1, 2, DbValue::Int(70000)), kErrBadValue);  // out of 16-bit range
  EXPECT_EQ(db.SetField(1, 1, 9, DbValue::Int(1)), kErrNoSuchField);
  ASSERT_EQ(db.SetField(1, 1, 2, DbValue::Int(42)), 0);
  ASSERT_EQ(db.Save(1, 1), 0);
  EXPECT_EQ(db.Get(db.Selection(1, 1)[0], 1, 2)->i, 42);
  db.Release(1, 1);
  EXPECT_FALSE(db.IsLocked(2, 1));  // still loaded read-only until it is reloaded
  db.Release(2, 1);
  ASSERT_EQ(db.Goto(2, 1, 0), 0);
  EXPECT_EQ(db.SetField(2, 1, 2, DbValue::Int(43)), 0);
  EXPECT_EQ(db.Goto(2, 1, 7), kErrNoCurrentRecord);
}

// A record deleted by another process leaves every selection; each process
// keeps its own current record by identity (never the record that moved into
// its old position), a process whose current record it was has none, and a
// record found by its number is the same record wherever it now stands.
TEST_F(HostDatabase, DeletesKeepEveryProcessOnItsOwnRecord) {
  db.SelectAll(1, 1);
  db.SelectAll(2, 1);
  ASSERT_EQ(db.Goto(1, 1, 2), 0);  // process 1 edits Cy
  int64_t cy = db.CurrentNumber(1, 1);
  ASSERT_EQ(db.SetField(1, 1, 2, DbValue::Int(36)), 0);
  ASSERT_EQ(db.Goto(2, 1, 0), 0);  // process 2 deletes Ann
  ASSERT_EQ(db.Delete(2, 1), 0);
  EXPECT_EQ(db.CurrentPosition(1, 1), 1);
  EXPECT_EQ(db.CurrentNumber(1, 1), cy);
  ASSERT_EQ(db.Save(1, 1), 0);
  auto sel = db.Selection(1, 1);
  ASSERT_EQ(sel.size(), 2u);
  EXPECT_EQ(db.Get(sel[0], 1, 2)->i, 29);  // Bob untouched
  EXPECT_EQ(db.Get(sel[1], 1, 2)->i, 36);
  // Once process 1 lets Cy go, process 2 may delete it: its number then
  // finds nothing.
  db.Release(1, 1);
  ASSERT_EQ(db.GotoNumber(2, 1, cy), 0);
  EXPECT_EQ(db.CurrentPosition(2, 1), 1);
  ASSERT_EQ(db.Delete(2, 1), 0);
  EXPECT_EQ(db.GotoNumber(1, 1, cy), kErrNoCurrentRecord);
  EXPECT_EQ(db.CurrentNumber(1, 1), 0);
  EXPECT_EQ(db.Get(db.Selection(1, 1)[0], 1, 2)->i, 29);
  ASSERT_EQ(db.Goto(1, 1, 0), 0);
  ASSERT_EQ(db.Goto(2, 1, 0), 0);
  ASSERT_EQ(db.Delete(1, 1), 0);  // process 2's current record goes too: nothing is left to save
  EXPECT_EQ(db.CurrentNumber(2, 1), 0);
  EXPECT_EQ(db.Save(2, 1), kErrNoCurrentRecord);
  EXPECT_EQ(db.GotoNumber(2, 1, 0), kErrNoCurrentRecord);
}

TEST_F(HostDatabase, SchemaChecks) {
  std::string err;
  EXPECT_EQ(db.CreateTable({"Bad", {{"X", 12}}}, &err), 0);
  EXPECT_EQ(db.CreateTable({"Dup", {{"X", 1}, {"X", 2}}}, &err), 0);
  EXPECT_EQ(db.CreateTable({"Person", {{"Name", kFieldText}}}, &err), 0);  // exists with other fields
  EXPECT_EQ(db.TableNumber("Nobody"), 0);
  EXPECT_EQ(db.FieldNumber(1, "Age"), 2);
  DbValue d = DbValue::Bytes("2024-2-9");
  ASSERT_TRUE(Database::Coerce(kFieldDate, &d));
  EXPECT_EQ(d.s, "2024-02-09");
  DbValue bad = DbValue::Bytes("2024-13-01");
  EXPECT_FALSE(Database::Coerce(kFieldDate, &bad));
}
