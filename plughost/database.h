// The host's database on embedded SQLite: tables of typed fields, and per
// process and table a current selection and a current record, with record
// locks between processes.
//
// SQL only ever names generated identifiers (t1, f2) and takes values as bound
// parameters; table and field names are looked up in the schema.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plughost {

// Host field types.
enum FieldType : int {
  kFieldAlpha = 0,
  kFieldReal = 1,
  kFieldText = 2,
  kFieldPicture = 3,
  kFieldDate = 4,
  kFieldBoolean = 6,
  kFieldSubtable = 7,
  kFieldInteger = 8,
  kFieldLongint = 9,
  kFieldTime = 11,
};

// Host error numbers of the database selectors.
enum : int16_t {
  kErrNoSuchField = 4001,
  kErrNoSuchTable = 4003,
  kErrNoCurrentRecord = 4004,
  kErrRecordLocked = 4005,
  kErrBadValue = 4006,
  kErrDatabase = 4010,
};

constexpr int kMaxSortLevels = 15;

struct DbValue {
  enum Kind { kNull, kInt, kReal, kBytes } kind = kNull;
  int64_t i = 0;
  double r = 0;
  std::string s;  // texts, pictures, blobs; dates as "YYYY-MM-DD"
  static DbValue Int(int64_t v) {
    DbValue d;
    d.kind = kInt;
    d.i = v;
    return d;
  }
  static DbValue Real(double v) {
    DbValue d;
    d.kind = kReal;
    d.r = v;
    return d;
  }
  static DbValue Bytes(std::string v) {
    DbValue d;
    d.kind = kBytes;
    d.s = std::move(v);
    return d;
  }
};

struct FieldDef {
  std::string name;
  int type = kFieldAlpha;
  int length = 0;  // alpha fields
  bool indexed = false;
};

struct TableDef {
  std::string name;
  std::vector<FieldDef> fields;  // field n is fields[n - 1]
};

class Database {
 public:
  Database();
  ~Database();
  // ":memory:" or a file path. Existing tables of a file are read back.
  bool Open(const std::string& path, std::string* error);

  // Creates a table (or returns the number of an identical existing one).
  int CreateTable(const TableDef& def, std::string* error);
  int TableNumber(const std::string& name) const;             // 0 when unknown
  int FieldNumber(int table, const std::string& name) const;  // 0 when unknown
  const TableDef* Table(int table) const;
  int TableCount() const { return static_cast<int>(tables_.size()); }

  // Many inserts in one transaction (bulk loading); Commit ends it.
  bool Begin(std::string* error) { return Exec("BEGIN", error); }
  bool Commit(std::string* error) { return Exec("COMMIT", error); }

  // Values are checked against the field's type. The new record is added to
  // the end of the process's selection. Returns the record id, or 0.
  int64_t Insert(int process, int table, const std::map<int, DbValue>& values, std::string* error);
  // Ops: = == != # < <= > >= begins contains. Replaces the selection.
  bool Select(int process, int table, int field, const std::string& op, const DbValue& v, std::string* error);
  bool SelectAll(int process, int table);
  int32_t Count(int process, int table);
  // Levels: field number, ascending; at most kMaxSortLevels.
  bool Sort(int process, int table, const std::vector<std::pair<int, bool>>& levels, std::string* error);
  // The record at a 0-based position of the selection becomes current, and is
  // locked for the process unless another holds it.
  int16_t Goto(int process, int table, int32_t position);
  int32_t CurrentPosition(int process, int table);
  // A record's number is its id: it names the record wherever the record
  // stands in a selection, and no other record ever takes it.
  // The number of the current record, 0 when there is none.
  int64_t CurrentNumber(int process, int table) { return CurrentId(process, table); }
  // The record with this number becomes current as Goto makes it, wherever
  // it now stands in the process's selection; kErrNoCurrentRecord when it is
  // not in the selection (deleted, or no longer selected).
  int16_t GotoNumber(int process, int table, int64_t number);
  bool IsLocked(int process, int table);  // current record held by another process
  int16_t SetField(int process, int table, int field, const DbValue& v);
  int16_t Save(int process, int table);
  void Release(int process, int table);  // unloads the current record, frees its lock
  void ReleaseAll(int process);          // at process end
  std::optional<DbValue> Get(int64_t id, int table, int field);
  std::vector<int64_t> Selection(int process, int table);
  // The selection itself, valid until the database next changes.
  const std::vector<int64_t>& SelectionRef(int process, int table) { return Cur(process, table).selection; }
  // Reads the given fields of records by id, one row of values per id in the
  // given order (a record that no longer exists gives an empty row). Each id
  // costs one indexed lookup, wherever it stands in the selection.
  bool ReadRows(int table, const int64_t* ids, size_t count, const std::vector<int>& fields,
                std::vector<std::vector<DbValue>>* rows);
  // Deletes the current record. It leaves every selection; a process whose
  // current record it was has none after it, and every other process keeps
  // its current record (by identity, at its new position).
  int16_t Delete(int process, int table);

  // Checks and converts a value for a field type (dates: "YYYY-MM-DD").
  static bool Coerce(int type, DbValue* v);
  // As Coerce, and an alphanumeric value is cut to the field's length, as
  // the host stores it.
  static bool Coerce(const FieldDef& field, DbValue* v);

 private:
  struct Cursor {
    std::vector<int64_t> selection;
    int32_t current = -1;
    std::map<int, DbValue> pending;  // field values set but not saved
  };
  Cursor& Cur(int process, int table) { return cursors_[{process, table}]; }
  int64_t CurrentId(int process, int table);
  bool Exec(const std::string& sql, std::string* error);
  sqlite3_stmt* Prepared(const std::string& sql);  // cached, reset
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> prepared_;
  std::vector<TableDef> tables_;
  std::map<std::pair<int, int>, Cursor> cursors_;
  std::map<std::pair<int, int64_t>, int> locks_;  // (table, id) -> process
};

}  // namespace plughost
