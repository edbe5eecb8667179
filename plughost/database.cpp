/*
 * Keeps the host database on a SQLite handle: the schema rows in host_schema map numbered tables
 * and fields to generated tables t<n> with columns f<n>, and Open reads those rows back into
 * tables_. Each (process, table) pair gets a Cursor the first time Cur is called for it, holding a
 * selection of row ids, a current index into it and field values not yet saved; locks_ maps
 * (table, id) to the process that made that record current. Values go through Coerce before they
 * are bound, so stored columns keep the host types. Insert, Select, Sort and Goto move the cursor,
 * and SetField then Save stage and write edits. A statement either lives in a Stmt for one call or
 * is cached by its SQL text in prepared_ until the destructor finalizes it.
 */
#include "plughost/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace plughost {

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be gone before the statement is stepped;
// kBytes is always bound as a blob, text included.
void BindValue(sqlite3_stmt* s, int i, const DbValue& v) {
  switch (v.kind) {
    case DbValue::kNull: sqlite3_bind_null(s, i); break;
    case DbValue::kInt: sqlite3_bind_int64(s, i, v.i); break;
    case DbValue::kReal: sqlite3_bind_double(s, i, v.r); break;
    case DbValue::kBytes: sqlite3_bind_blob(s, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
  }
}

// Owns one statement prepared from sql and finalizes it on scope exit; ok() is false when
// preparing failed, and callers check it before stepping.
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  bool ok() const { return s_ != nullptr; }
  void Bind(int i, const DbValue& v) { BindValue(s_, i, v); }
  int Step() { return sqlite3_step(s_); }
  sqlite3_stmt* get() { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Maps the column's storage class back to a DbValue; TEXT and BLOB both fall to the default case
// and come back as kBytes, and a zero-length value whose pointer is null becomes an empty string.
DbValue Column(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return DbValue::Int(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return DbValue::Real(sqlite3_column_double(s, i));
    case SQLITE_NULL: return DbValue{};
    default: {
      const void* p = sqlite3_column_blob(s, i);
      int n = sqlite3_column_bytes(s, i);
      return DbValue::Bytes(p ? std::string(static_cast<const char*>(p), n) : std::string());
    }
  }
}

// Table and column names. Built by appending: GCC 12 reports a false
// -Wrestrict overlap for `"literal" + std::string&&` in optimised builds.
std::string T(int table) { return std::string("t").append(std::to_string(table)); }
// F(2) gives "f2"; joined as T(3) + "_" + F(2) the pair gives "t3_f2", the name Open and
// CreateTable use for a field's index.
std::string F(int field) { return std::string("f").append(std::to_string(field)); }

}  // namespace

Database::Database() = default;
// Cached statements are finalized before the handle is closed, since sqlite3_close refuses to
// close while statements remain.
Database::~Database() {
  for (auto& [sql, s] : prepared_) sqlite3_finalize(s);
  if (db_) sqlite3_close(db_);
}

// A cache hit is reset and its bindings cleared so it starts like a fresh statement; a failed
// prepare is not cached, so the same SQL is prepared again on the next call.
sqlite3_stmt* Database::Prepared(const std::string& sql) {
  auto it = prepared_.find(sql);
  if (it != prepared_.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return nullptr;
  prepared_[sql] = s;
  return s;
}

// error may be null; SQLite's message, when there is one, is copied out before sqlite3_free
// releases it.
bool Database::Exec(const std::string& sql, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    if (error) *error = msg ? msg : "database error";
    sqlite3_free(msg);
    return false;
  }
  return true;
}

// Row fno 0 of a table carries the table's name and rows 1..n its fields, so table t and field f
// land at tables_[t - 1].fields[f - 1]; gaps left by missing rows stay default-constructed
// entries.
bool Database::Open(const std::string& path, std::string* error) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    if (error) *error = "cannot open the database " + path + ": " + sqlite3_errmsg(db_);
    return false;
  }
  if (!Exec("CREATE TABLE IF NOT EXISTS host_schema(tno INTEGER, fno INTEGER, name TEXT, type INTEGER, len INTEGER, "
            "PRIMARY KEY(tno, fno))",
            error))
    return false;
  Stmt s(db_, "SELECT tno, fno, name, type, len FROM host_schema ORDER BY tno, fno");
  Stmt index(db_, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
  while (s.ok() && s.Step() == SQLITE_ROW) {
    int tno = sqlite3_column_int(s.get(), 0), fno = sqlite3_column_int(s.get(), 1);
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
    // A row with tno below 1 would index tables_[-1], so it is skipped.
    if (tno < 1) continue;
    if (static_cast<int>(tables_.size()) < tno) tables_.resize(tno);
    if (fno == 0) {
      tables_[tno - 1].name = name;
    } else {
      FieldDef f{name, sqlite3_column_int(s.get(), 3), sqlite3_column_int(s.get(), 4), false};
      // The index probe is reused for every field row, so it is reset before each new name is
      // bound.
      sqlite3_reset(index.get());
      index.Bind(1, DbValue::Bytes(T(tno) + "_" + F(fno)));
      // indexed is not stored in host_schema; it is recovered by looking for the index named
      // t<tno>_f<fno>, as CreateTable names it.
      f.indexed = index.ok() && index.Step() == SQLITE_ROW;
      auto& fs = tables_[tno - 1].fields;
      if (static_cast<int>(fs.size()) < fno) fs.resize(fno);
      fs[fno - 1] = f;
    }
  }
  return true;
}

// Table numbers are 1-based; 0, negatives and numbers past the end give null.
const TableDef* Database::Table(int t) const {
  return t >= 1 && t <= static_cast<int>(tables_.size()) ? &tables_[t - 1] : nullptr;
}

int Database::TableNumber(const std::string& name) const {
  for (size_t i = 0; i < tables_.size(); i++)
    if (tables_[i].name == name) return static_cast<int>(i + 1);
  return 0;
}

int Database::FieldNumber(int t, const std::string& name) const {
  const TableDef* d = Table(t);
  if (!d) return 0;
  for (size_t i = 0; i < d->fields.size(); i++)
    if (d->fields[i].name == name) return static_cast<int>(i + 1);
  return 0;
}

// Returns the new or existing table number, or 0 with error set; error is written on every failure
// path here.
int Database::CreateTable(const TableDef& def, std::string* error) {
  if (def.name.empty() || def.fields.empty()) {
    *error = "a table needs a name and at least one field";
    return 0;
  }
  for (auto& f : def.fields) {
    if (f.name.empty() || f.type < 0 || f.type > 11) {
      *error = "field \"" + f.name + "\" of table " + def.name + ": the type must be a host type 0..11";
      return 0;
    }
    // Each field is counted against the whole list, so any name given twice fails on the first of
    // its copies.
    if (std::count_if(def.fields.begin(), def.fields.end(), [&](const FieldDef& g) { return g.name == f.name; }) >
        1) {
      *error = "field \"" + f.name + "\" appears twice in table " + def.name;
      return 0;
    }
  }
  // A table of the same name counts as identical when field names and types match in order;
  // lengths and indexed flags are not compared, and the old definition stays in force.
  if (int existing = TableNumber(def.name)) {
    const TableDef& old = tables_[existing - 1];
    bool same = old.fields.size() == def.fields.size();
    for (size_t i = 0; same && i < def.fields.size(); i++)
      same = old.fields[i].name == def.fields[i].name && old.fields[i].type == def.fields[i].type;
    if (!same) {
      *error = "table " + def.name + " already exists with other fields";
      return 0;
    }
    return existing;
  }
  // Tables are numbered in order of creation, so the third table created is t3 with columns
  // f1..fn.
  int tno = static_cast<int>(tables_.size()) + 1;
  std::string sql = "CREATE TABLE IF NOT EXISTS " + T(tno) + "(";
  for (size_t i = 0; i < def.fields.size(); i++) {
    if (i) sql += ", ";
    sql += F(static_cast<int>(i + 1));
  }
  sql += ")";
  if (!Exec(sql, error)) return 0;
  // A failed index creation passes no error out, so the table is still created and returned.
  for (size_t i = 0; i < def.fields.size(); i++)
    if (def.fields[i].indexed)
      Exec("CREATE INDEX IF NOT EXISTS " + T(tno) + "_" + F(static_cast<int>(i + 1)) + " ON " + T(tno) + "(" +
               F(static_cast<int>(i + 1)) + ")",
           nullptr);
  Stmt ins(db_, "INSERT OR REPLACE INTO host_schema VALUES(?,?,?,?,?)");
  // The loop starts at f = 0 to write the table-name row (type 0, length 0) before the n field
  // rows, matching what Open reads back.
  for (int f = 0; f <= static_cast<int>(def.fields.size()); f++) {
    sqlite3_reset(ins.get());
    ins.Bind(1, DbValue::Int(tno));
    ins.Bind(2, DbValue::Int(f));
    ins.Bind(3, DbValue::Bytes(f ? def.fields[f - 1].name : def.name));
    ins.Bind(4, DbValue::Int(f ? def.fields[f - 1].type : 0));
    ins.Bind(5, DbValue::Int(f ? def.fields[f - 1].length : 0));
    ins.Step();
  }
  tables_.push_back(def);
  return tno;
}

// Example: length 5 with "abcdefg" stores "abcde"; a length of 0 leaves the value whole.
bool Database::Coerce(const FieldDef& field, DbValue* v) {
  if (!Coerce(field.type, v)) return false;
  if (field.type == kFieldAlpha && v->kind == DbValue::kBytes && field.length > 0 &&
      v->s.size() > static_cast<size_t>(field.length))
    v->s.resize(static_cast<size_t>(field.length));
  return true;
}

// A null value is accepted for every type; otherwise the result tells whether the value fits,
// after any conversion.
bool Database::Coerce(int type, DbValue* v) {
  if (v->kind == DbValue::kNull) return true;
  switch (type) {
    case kFieldAlpha:
    case kFieldText:
    case kFieldPicture:
    // Types 5 and 10 accept bytes, like the named byte types beside them.
    case 5:
    case kFieldSubtable:
    case 10: return v->kind == DbValue::kBytes;
    case kFieldReal:
      // An integer is widened to real, so Int(3) stored in a real field becomes 3.0.
      if (v->kind == DbValue::kInt) *v = DbValue::Real(static_cast<double>(v->i));
      return v->kind == DbValue::kReal;
    case kFieldDate: {
      if (v->kind != DbValue::kBytes) return false;
      int y, m, d;
      char tail;
      // Exactly three conversions must succeed; a fourth, a trailing character, makes the count 4
      // and rejects the value.
      if (std::sscanf(v->s.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
      if (m < 0 || m > 12 || d < 0 || d > 31 || y < 0 || y > 9999) return false;
      char buf[16];
      // Parts are zero-padded, so the input "7-3-5" is stored as "0007-03-05"; 0 is accepted for
      // month and day.
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
      v->s = buf;
      return true;
    }
    case kFieldBoolean: return v->kind == DbValue::kInt && (v->i == 0 || v->i == 1);
    case kFieldInteger:
      // A real with no fraction becomes an integer: 3.0 gives Int(3), while 3.5 stays real and is
      // rejected.
      if (v->kind == DbValue::kReal && v->r == static_cast<double>(static_cast<int64_t>(v->r)))
        *v = DbValue::Int(static_cast<int64_t>(v->r));
      return v->kind == DbValue::kInt && v->i >= -32768 && v->i <= 32767;
    default:  // longint, time
      if (v->kind == DbValue::kReal && v->r == static_cast<double>(static_cast<int64_t>(v->r)))
        *v = DbValue::Int(static_cast<int64_t>(v->r));
      return v->kind == DbValue::kInt && v->i >= INT32_MIN && v->i <= INT32_MAX;
  }
}

// Values arrive in field-number order from the map, so {3: x, 1: y} builds "(f1,f3) VALUES(?,?)"
// and reuses the same cached statement each time that set of fields recurs.
int64_t Database::Insert(int process, int table, const std::map<int, DbValue>& values, std::string* error) {
  const TableDef* d = Table(table);
  if (!d) {
    *error = "no table number " + std::to_string(table);
    return 0;
  }
  std::string cols, marks;
  std::vector<DbValue> bound;
  for (auto [fno, v] : values) {
    if (fno < 1 || fno > static_cast<int>(d->fields.size())) {
      *error = "table " + d->name + " has no field number " + std::to_string(fno);
      return 0;
    }
    if (!Coerce(d->fields[fno - 1], &v)) {
      *error = "field " + d->name + "." + d->fields[fno - 1].name + ": value of the wrong kind";
      return 0;
    }
    if (!cols.empty()) cols += ',';
    cols += F(fno);
    marks += marks.empty() ? "?" : ",?";
    bound.push_back(v);
  }
  // With no values given, every column takes its default.
  std::string sql = cols.empty() ? "INSERT INTO " + T(table) + " DEFAULT VALUES"
                                 : "INSERT INTO " + T(table) + "(" + cols + ") VALUES(" + marks + ")";
  sqlite3_stmt* s = Prepared(sql);
  if (!s) {
    *error = sqlite3_errmsg(db_);
    return 0;
  }
  for (size_t i = 0; i < bound.size(); i++) BindValue(s, static_cast<int>(i + 1), bound[i]);
  int rc = sqlite3_step(s);
  // The cached statement is reset at once so it holds no read or write state between calls.
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    *error = sqlite3_errmsg(db_);
    return 0;
  }
  int64_t id = sqlite3_last_insert_rowid(db_);
  // The new id goes to the end of the caller's selection; which record is current does not change.
  Cur(process, table).selection.push_back(id);
  return id;
}

bool Database::Select(int process, int table, int field, const std::string& op, const DbValue& value,
                      std::string* error) {
  const TableDef* d = Table(table);
  if (!d || field < 1 || field > static_cast<int>(d->fields.size())) {
    *error = d ? "no such field" : "no such table";
    return false;
  }
  static const std::map<std::string, std::string> kOps = {{"=", "f = ?"},
                                                          {"==", "f = ?"},
                                                          {"!=", "f <> ?"},
                                                          {"#", "f <> ?"},
                                                          {"<", "f < ?"},
                                                          {"<=", "f <= ?"},
                                                          {">", "f > ?"},
                                                          {">=", "f >= ?"},
                                                          {"begins", "instr(f, ?) = 1"},
                                                          {"contains", "instr(f, ?) > 0"}};
  auto it = kOps.find(op);
  if (it == kOps.end()) {
    *error = "unknown operator \"" + op + "\" (use = != # < <= > >= begins contains)";
    return false;
  }
  DbValue v = value;
  if (!Coerce(d->fields[field - 1].type, &v)) {
    *error = "value of the wrong kind for field " + d->fields[field - 1].name;
    return false;
  }
  std::string cond = it->second;
  cond.replace(cond.find('f'), 1, F(field));
  Stmt s(db_, "SELECT rowid FROM " + T(table) + " WHERE " + cond + " ORDER BY rowid");
  s.Bind(1, v);
  Cursor& c = Cur(process, table);
  // Release runs before the selection is cleared, since it finds the current record, and so its
  // lock, through the old selection; staged values are dropped with it.
  Release(process, table);
  c.selection.clear();
  while (s.ok() && s.Step() == SQLITE_ROW) c.selection.push_back(sqlite3_column_int64(s.get(), 0));
  return true;
}

bool Database::SelectAll(int process, int table) {
  if (!Table(table)) return false;
  Stmt s(db_, "SELECT rowid FROM " + T(table) + " ORDER BY rowid");
  Cursor& c = Cur(process, table);
  // Same order as in Select: the lock of the current record is freed while it can still be found.
  Release(process, table);
  c.selection.clear();
  while (s.ok() && s.Step() == SQLITE_ROW) c.selection.push_back(sqlite3_column_int64(s.get(), 0));
  return true;
}

// An unknown table counts 0 without creating a cursor for it.
int32_t Database::Count(int process, int table) {
  return Table(table) ? static_cast<int32_t>(Cur(process, table).selection.size()) : 0;
}

std::vector<int64_t> Database::Selection(int process, int table) { return Cur(process, table).selection; }

// Levels may be empty, which leaves the selection as it is.
bool Database::Sort(int process, int table, const std::vector<std::pair<int, bool>>& levels, std::string* error) {
  const TableDef* d = Table(table);
  if (!d) {
    *error = "no such table";
    return false;
  }
  if (levels.empty()) return true;
  if (levels.size() > static_cast<size_t>(kMaxSortLevels)) {
    *error = "at most " + std::to_string(kMaxSortLevels) + " sort levels";
    return false;
  }
  std::string order;
  for (auto [f, asc] : levels) {
    if (f < 1 || f > static_cast<int>(d->fields.size())) {
      *error = "no such field";
      return false;
    }
    order += F(f) + (asc ? " ASC, " : " DESC, ");
  }
  Cursor& c = Cur(process, table);
  // Rank the selection's ids by the sort keys; SQL sees only generated names.
  Stmt s(db_, "SELECT rowid FROM " + T(table) + " ORDER BY " + order + "rowid");
  std::unordered_map<int64_t, size_t> rank;
  rank.reserve(c.selection.size());
  // The whole table is read in sorted order, and only ids in the selection take the next rank;
  // with selection [9,4,7] and sorted rows 4,7,2,9 the ranks are 4:0, 7:1, 9:2 and the selection
  // becomes [4,7,9].
  for (int64_t id : c.selection) rank.emplace(id, 0);
  size_t next = 0;
  while (s.ok() && s.Step() == SQLITE_ROW) {
    auto it = rank.find(sqlite3_column_int64(s.get(), 0));
    if (it != rank.end()) it->second = next++;
  }
  // The current record is kept by id, and its index is looked up again after the sort.
  int64_t cur = CurrentId(process, table);
  std::stable_sort(c.selection.begin(), c.selection.end(), [&](int64_t a, int64_t b) { return rank[a] < rank[b]; });
  if (cur)
    c.current = static_cast<int32_t>(std::find(c.selection.begin(), c.selection.end(), cur) - c.selection.begin());
  return true;
}

// 0 stands for no current record, both when current is -1 and when it lies past the end of the
// selection.
int64_t Database::CurrentId(int process, int table) {
  Cursor& c = Cur(process, table);
  if (c.current < 0 || c.current >= static_cast<int32_t>(c.selection.size())) return 0;
  return c.selection[c.current];
}

// Returns 0 or a host error number; moving to the record already current keeps its lock and its
// staged values.
int16_t Database::Goto(int process, int table, int32_t position) {
  if (!Table(table)) return kErrNoSuchTable;
  Cursor& c = Cur(process, table);
  if (position < 0 || position >= static_cast<int32_t>(c.selection.size())) return kErrNoCurrentRecord;
  if (position == c.current) return 0;
  // Leaving the old record frees its lock and drops any values staged with SetField but not saved.
  Release(process, table);
  c.current = position;
  auto key = std::make_pair(table, c.selection[position]);
  // The record becomes current even when another process holds it; SetField, Save and Delete then
  // refuse with kErrRecordLocked.
  if (!locks_.count(key)) locks_[key] = process;
  return 0;
}

int32_t Database::CurrentPosition(int process, int table) { return Cur(process, table).current; }

int16_t Database::GotoNumber(int process, int table, int64_t number) {
  if (!Table(table)) return kErrNoSuchTable;
  const std::vector<int64_t>& sel = Cur(process, table).selection;
  auto it = std::find(sel.begin(), sel.end(), number);
  // Ids are positive, so 0 or less is rejected even if it could be found.
  if (number <= 0 || it == sel.end()) return kErrNoCurrentRecord;
  return Goto(process, table, static_cast<int32_t>(it - sel.begin()));
}

// Also false when the current record has no lock entry at all.
bool Database::IsLocked(int process, int table) {
  int64_t id = CurrentId(process, table);
  if (!id) return false;
  auto it = locks_.find({table, id});
  return it != locks_.end() && it->second != process;
}

// Nothing is written here: the checked value is staged in pending, and a later value for the same
// field replaces it.
int16_t Database::SetField(int process, int table, int field, const DbValue& value) {
  const TableDef* d = Table(table);
  if (!d) return kErrNoSuchTable;
  if (field < 1 || field > static_cast<int>(d->fields.size())) return kErrNoSuchField;
  if (!CurrentId(process, table)) return kErrNoCurrentRecord;
  if (IsLocked(process, table)) return kErrRecordLocked;
  DbValue v = value;
  if (!Coerce(d->fields[field - 1], &v)) return kErrBadValue;
  Cur(process, table).pending[field] = v;
  return 0;
}

int16_t Database::Save(int process, int table) {
  const TableDef* d = Table(table);
  if (!d) return kErrNoSuchTable;
  int64_t id = CurrentId(process, table);
  if (!id) return kErrNoCurrentRecord;
  if (IsLocked(process, table)) return kErrRecordLocked;
  Cursor& c = Cur(process, table);
  if (c.pending.empty()) return 0;
  std::string sets;
  for (auto& [f, v] : c.pending) {
    if (!sets.empty()) sets += ',';
    sets += F(f);
    sets += "=?";
  }
  // Fields appear in pending's key order, and the id is bound after them, as the last parameter.
  Stmt s(db_, "UPDATE " + T(table) + " SET " + sets + " WHERE rowid=?");
  int i = 1;
  for (auto& [f, v] : c.pending) s.Bind(i++, v);
  s.Bind(i, DbValue::Int(id));
  if (!s.ok() || s.Step() != SQLITE_DONE) return kErrDatabase;
  // pending is cleared only after a successful write, so after kErrDatabase the staged values are
  // still there.
  c.pending.clear();
  return 0;
}

// The id is read before current is reset, since after that the lock could no longer be found.
void Database::Release(int process, int table) {
  Cursor& c = Cur(process, table);
  int64_t id = CurrentId(process, table);
  if (id) {
    auto it = locks_.find({table, id});
    if (it != locks_.end() && it->second == process) locks_.erase(it);
  }
  c.current = -1;
  c.pending.clear();
}

void Database::ReleaseAll(int process) {
  // Cursor keys are (process, table), so first.first picks every cursor of the process.
  for (auto it = locks_.begin(); it != locks_.end();) it = it->second == process ? locks_.erase(it) : std::next(it);
  for (auto it = cursors_.begin(); it != cursors_.end();)
    it = it->first.first == process ? cursors_.erase(it) : std::next(it);
}

int16_t Database::Delete(int process, int table) {
  int64_t id = CurrentId(process, table);
  if (!id) return kErrNoCurrentRecord;
  if (IsLocked(process, table)) return kErrRecordLocked;
  // Release frees the caller's lock and current record first; the erase below also drops any lock
  // another process holds on the deleted id.
  Release(process, table);
  Stmt s(db_, "DELETE FROM " + T(table) + " WHERE rowid=?");
  s.Bind(1, DbValue::Int(id));
  if (!s.ok() || s.Step() != SQLITE_DONE) return kErrDatabase;
  locks_.erase({table, id});
  for (auto& [k, c] : cursors_) {
    if (k.second != table) continue;
    // Positions after the deleted record shift: a current record is found
    // again by its id, so that no process goes on editing its neighbour.
    int64_t current = c.current >= 0 && c.current < static_cast<int32_t>(c.selection.size()) ? c.selection[c.current]
                                                                                             : 0;
    c.selection.erase(std::remove(c.selection.begin(), c.selection.end(), id), c.selection.end());
    if (!current) continue;
    if (current == id) {
      c.current = -1;
      c.pending.clear();
    } else {
      c.current = static_cast<int32_t>(std::find(c.selection.begin(), c.selection.end(), current) -
                                       c.selection.begin());
    }
  }
  return 0;
}

// nullopt means no such table, field or record; a stored NULL comes back as a kNull value.
std::optional<DbValue> Database::Get(int64_t id, int table, int field) {
  const TableDef* d = Table(table);
  if (!d || field < 1 || field > static_cast<int>(d->fields.size())) return std::nullopt;
  Stmt s(db_, "SELECT " + F(field) + " FROM " + T(table) + " WHERE rowid=?");
  s.Bind(1, DbValue::Int(id));
  if (!s.ok() || s.Step() != SQLITE_ROW) return std::nullopt;
  return Column(s.get(), 0);
}

bool Database::ReadRows(int table, const int64_t* ids, size_t count, const std::vector<int>& fields,
                        std::vector<std::vector<DbValue>>* rows) {
  const TableDef* d = Table(table);
  if (!d || fields.empty()) return false;
  std::string cols;
  for (int f : fields) {
    if (f < 1 || f > static_cast<int>(d->fields.size())) return false;
    cols += (cols.empty() ? "" : ", ") + F(f);
  }
  sqlite3_stmt* s = Prepared("SELECT " + cols + " FROM " + T(table) + " WHERE rowid = ?");
  if (!s) return false;
  // Each id gets an empty row up front, so an id with no record keeps that empty row at its index.
  rows->assign(count, {});
  // One read transaction for all the lookups: a file database then takes
  // its lock once, not once per record.
  bool own = sqlite3_get_autocommit(db_) && Exec("BEGIN", nullptr);
  for (size_t i = 0; i < count; i++) {
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, ids[i]);
    if (sqlite3_step(s) != SQLITE_ROW) continue;
    auto& row = (*rows)[i];
    row.reserve(fields.size());
    for (int k = 0; k < static_cast<int>(fields.size()); k++) row.push_back(Column(s, k));
  }
  // The last step's result leaves the cached statement active, so it is reset before COMMIT.
  sqlite3_reset(s);
  if (own) Exec("COMMIT", nullptr);
  return true;
}

}  // namespace plughost
