// The Lua library "db": tables, records and selections of the host database.
#include <lua.hpp>

#include <cstring>

#include "plughost/database.h"
#include "plughost/host.h"
#include "plughost/lua_util.h"
#include "plughost/lua_values.h"
#include "plughost/process.h"
#include "plughost/record_range.h"

namespace plughost {

namespace {

// The id of the process running now, or 0 outside any process. Every selection, sort,
// current-record, lock and change call below passes it, so the database can tell the processes'
// states apart.
int Pid() {
  Process* p = Scheduler::Get().Current();
  return p ? p->id : 0;
}

Database& Db() { return *Host::Get().db; }

// Table numbers start at 1: TableNumber gives 0 for an unknown name, which fails here, so callers
// never see 0.
int CheckTable(lua_State* L, int arg) {
  const char* name = CheckString(L, arg);
  int t = Db().TableNumber(name);
  if (!t) Fail("no table named \"%s\"", name);
  return t;
}

// Field numbers start at 1 within their table (callers index fields[f - 1]); 0 means no such field
// and fails.
int CheckField(lua_State* L, int t, int arg) {
  const char* name = CheckString(L, arg);
  int f = Db().FieldNumber(t, name);
  if (!f) Fail("table %s has no field \"%s\"", Db().Table(t)->name.c_str(), name);
  return f;
}

// Matches the name exactly and case-sensitively against the listed type names; -1 for any other
// text, which DbTable reports as an unknown type.
int FieldType(const char* n) {
  static const std::pair<const char*, int> types[] = {{"alpha", kFieldAlpha},       {"real", kFieldReal},
                                                      {"text", kFieldText},         {"picture", kFieldPicture},
                                                      {"date", kFieldDate},         {"boolean", kFieldBoolean},
                                                      {"subtable", kFieldSubtable}, {"integer", kFieldInteger},
                                                      {"longint", kFieldLongint},   {"time", kFieldTime}};
  for (auto& [name, t] : types)
    if (std::string(name) == n) return t;
  return -1;
}

// What a host database error means, and what to do about it.
std::string DbError(int16_t e, int table) {
  // A table number with no table still yields a message, naming the table "?".
  const std::string name = Db().Table(table) ? Db().Table(table)->name : "?";
  switch (e) {
    case kErrNoSuchField: return "error 4001: no such field";
    case kErrNoSuchTable: return "error 4003: no such table";
    case kErrNoCurrentRecord:
      return "error 4004: " + name + " has no current record (make one current with db.load or db.insert first)";
    case kErrRecordLocked: return "error 4005: the current record of " + name + " is locked by another process";
    case kErrBadValue: return "error 4006: a value of the wrong kind for the field";
    case kErrDatabase: return "error 4010: the database refused the change";
    // Codes without a listed meaning are reported by number only.
    default: return "error " + std::to_string(e);
  }
}

// Converts the Lua value at idx by its Lua kind. Booleans become the integers 0 or 1, and Lua
// integers and floats stay apart. The field type matters only for tables: a date table for a date
// field becomes zero-padded text, four digits, two and two, joined by dashes.
DbValue ToDb(lua_State* L, int idx, int type) {
  switch (lua_type(L, idx)) {
    case LUA_TNIL: return DbValue{};
    case LUA_TBOOLEAN: return DbValue::Int(lua_toboolean(L, idx));
    case LUA_TNUMBER:
      return lua_isinteger(L, idx) ? DbValue::Int(lua_tointeger(L, idx)) : DbValue::Real(lua_tonumber(L, idx));
    case LUA_TSTRING: {
      size_t n;
      const char* s = lua_tolstring(L, idx, &n);
      return DbValue::Bytes(std::string(s, n));
    }
    case LUA_TTABLE:
      if (type == kFieldDate) {
        Date d;
        if (LuaToDate(L, idx, &d)) {
          char buf[24];
          std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
          return DbValue::Bytes(buf);
        }
      }
      // A table for any other field type, or one LuaToDate rejects, fails like a function or
      // userdata does.
      [[fallthrough]];
    default: Fail("a %s cannot be stored in a field", luaL_typename(L, idx));
  }
}

// The reverse of ToDb, guided by the field type: an integer in a boolean field comes back as a
// boolean, and text in a date field is parsed back into a date table. Parts that text lacks stay
// 0.
void PushDb(lua_State* L, const DbValue& v, int type) {
  switch (v.kind) {
    case DbValue::kNull: lua_pushnil(L); return;
    case DbValue::kInt:
      if (type == kFieldBoolean) lua_pushboolean(L, v.i != 0);
      else lua_pushinteger(L, v.i);
      return;
    case DbValue::kReal: lua_pushnumber(L, v.r); return;
    case DbValue::kBytes:
      if (type == kFieldDate) {
        int y = 0, m = 0, d = 0;
        std::sscanf(v.s.c_str(), "%d-%d-%d", &y, &m, &d);
        PushDate(L, {static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y)});
      } else {
        lua_pushlstring(L, v.s.data(), v.s.size());
      }
  }
}

// A field entry {name, type [, length], indexed = bool} (on top) has no
// other key.
void CheckFieldEntryKeys(lua_State* L, const std::string& table) {
  // lua_next walks the entry's keys. Accepted keys are the integers 1, 2 and 3 and the string
  // "indexed"; anything else fails, quoted when it is a string.
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    // Drops the value but keeps the key, which lua_next needs to find the next key.
    lua_pop(L, 1);
    bool ok = lua_type(L, -1) == LUA_TSTRING
                  ? std::strcmp(lua_tostring(L, -1), "indexed") == 0
                  : lua_isinteger(L, -1) && lua_tointeger(L, -1) >= 1 && lua_tointeger(L, -1) <= 3;
    if (!ok) {
      std::string key = lua_type(L, -1) == LUA_TSTRING ? "\"" + std::string(lua_tostring(L, -1)) + "\""
                                                       : luaL_tolstring(L, -1, nullptr);
      Fail("db.table(\"%s\"): unknown key %s in a field entry (accepted: 1 name, 2 type, 3 length, indexed)",
           table.c_str(), key.c_str());
    }
  }
}

// db.table(name, {{field, type [, length]}, ...}) -> table number
int DbTable(lua_State* L) {
  TableDef def;
  def.name = CheckString(L, 1);
  CheckType(L, 2, LUA_TTABLE);
  // Reads entries 1 to the raw length of the list, without metamethods.
  for (lua_Integer i = 1; i <= static_cast<lua_Integer>(lua_rawlen(L, 2)); i++) {
    lua_rawgeti(L, 2, i);
    if (!lua_istable(L, -1))
      Fail("db.table(\"%s\"): field %d must be {name, type [, length]}", def.name.c_str(), int(i));
    CheckFieldEntryKeys(L, def.name);
    FieldDef f;
    // The stack grows by one per read (name, type, length, indexed), so the entry sits at -1, -2,
    // -3 and then -4 in the reads below.
    lua_rawgeti(L, -1, 1);
    f.name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_rawgeti(L, -2, 2);
    // An integer type is taken as given, and only a negative one is refused. A string goes through
    // FieldType. Any other value reads as the empty name, giving -1.
    if (lua_isinteger(L, -1)) f.type = static_cast<int>(lua_tointeger(L, -1));
    else f.type = FieldType(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    if (f.type < 0) {
      const std::string given = lua_isnil(L, -1) ? "none" : "\"" + std::string(luaL_tolstring(L, -1, nullptr)) + "\"";
      Fail(
          "db.table(\"%s\"): field %s has the unknown type %s (accepted: alpha real text picture date boolean "
          "subtable integer longint time, or their numbers 0 to 11)",
          def.name.c_str(), f.name.c_str(), given.c_str());
    }
    lua_rawgeti(L, -3, 3);
    // An absent length reads as 0.
    f.length = static_cast<int>(lua_tointeger(L, -1));
    // An alpha field with no length or length 0 defaults to 80. Other types keep 0, which the
    // range check below lets through.
    if (f.type == kFieldAlpha && f.length <= 0) f.length = 80;
    if (f.length < 0 || f.length > 255)
      Fail("db.table(\"%s\"): field %s: length must be 1..255", def.name.c_str(), f.name.c_str());
    lua_getfield(L, -4, "indexed");
    f.indexed = lua_toboolean(L, -1);
    // Pops the entry and the four values read from it, leaving the list at 2 again.
    lua_pop(L, 5);
    def.fields.push_back(f);
  }
  std::string err;
  int t = Db().CreateTable(def, &err);
  if (!t) Fail("db.table: %s", err.c_str());
  lua_pushinteger(L, t);
  return 1;
}

// db.insert(table, {field = value, ...}) -> record id
int DbInsert(lua_State* L) {
  int t = CheckTable(L, 1);
  CheckType(L, 2, LUA_TTABLE);
  std::map<int, DbValue> values;
  lua_pushnil(L);
  // Walks the values table. Each field number occurs at most once because each table key does, so
  // later keys never overwrite earlier ones.
  while (lua_next(L, 2)) {
    if (lua_type(L, -2) != LUA_TSTRING) Fail("db.insert: field names must be strings");
    int f = CheckField(L, t, -2);
    // Converted with the field's declared type, so a date table is stored as text.
    values[f] = ToDb(L, -1, Db().Table(t)->fields[f - 1].type);
    lua_pop(L, 1);
  }
  std::string err;
  int64_t id = Db().Insert(Pid(), t, values, &err);
  // Insert returns record id 0 when it fails, with err set.
  if (!id) Fail("db.insert: %s", err.c_str());
  lua_pushinteger(L, id);
  return 1;
}

// db.select(table, field, op, value) -> count
int DbSelect(lua_State* L) {
  int t = CheckTable(L, 1);
  int f = CheckField(L, t, 2);
  const char* op = CheckString(L, 3);
  std::string err;
  // The comparison value is converted as if stored in field f. For example, a date table compares
  // as date text.
  if (!Db().Select(Pid(), t, f, op, ToDb(L, 4, Db().Table(t)->fields[f - 1].type), &err))
    Fail("db.select: %s", err.c_str());
  // Returns how many records the process's selection holds after the select.
  lua_pushinteger(L, Db().Count(Pid(), t));
  return 1;
}

int DbAll(lua_State* L) {
  int t = CheckTable(L, 1);
  Db().SelectAll(Pid(), t);
  lua_pushinteger(L, Db().Count(Pid(), t));
  return 1;
}

int DbCount(lua_State* L) {
  lua_pushinteger(L, Db().Count(Pid(), CheckTable(L, 1)));
  return 1;
}

// db.sort(table, field, ascending [, field, ascending ...])
int DbSort(lua_State* L) {
  int t = CheckTable(L, 1);
  std::vector<std::pair<int, bool>> levels;
  // Arguments come in pairs after the table. A missing ascending flag means ascending, while an
  // explicit nil or false means descending. Example: db.sort("t", "a", false, "b") sorts a
  // descending, then b ascending.
  for (int a = 2; a <= lua_gettop(L); a += 2)
    levels.push_back({CheckField(L, t, a), lua_isnone(L, a + 1) || lua_toboolean(L, a + 1)});
  std::string err;
  if (!Db().Sort(Pid(), t, levels, &err)) Fail("db.sort: %s", err.c_str());
  return 0;
}

void PushRecordTable(lua_State* L, int t, int64_t id) {
  const TableDef* d = Db().Table(t);
  // Room for every field plus _id.
  lua_createtable(L, 0, static_cast<int>(d->fields.size()) + 1);
  for (size_t f = 0; f < d->fields.size(); f++) {
    auto v = Db().Get(id, t, static_cast<int>(f + 1));
    // Fields that Get returns nothing for are left out, so they read as nil.
    if (!v) continue;
    PushDb(L, *v, d->fields[f].type);
    lua_setfield(L, -2, d->fields[f].name.c_str());
  }
  lua_pushinteger(L, id);
  // Set last, so a field named "_id" is overwritten by the record id.
  lua_setfield(L, -2, "_id");
}

// db.records(table) -> list of the selection's records as tables
int DbRecords(lua_State* L) {
  int t = CheckTable(L, 1);
  auto sel = Db().Selection(Pid(), t);
  // The list keeps the selection's order, 1-based.
  lua_createtable(L, static_cast<int>(sel.size()), 0);
  for (size_t i = 0; i < sel.size(); i++) {
    PushRecordTable(L, t, sel[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
  }
  return 1;
}

// db.load(table, n): record n (1-based) of the selection becomes current.
int DbGoto(lua_State* L) {
  int t = CheckTable(L, 1);
  lua_Integer n = CheckInteger(L, 2);
  // Checked before converting to the database's 0-based int32 position, so the cast never
  // truncates.
  if (n < 1 || n > INT32_MAX) ArgError(L, 2, "a record number 1..2147483647 expected");
  int16_t e = Db().Goto(Pid(), t, static_cast<int32_t>(n - 1));
  if (e) Fail("db.load(\"%s\", %d): no such record in the selection", Db().Table(t)->name.c_str(), int(n));
  // True when the process can change the record, false when another process holds its lock.
  lua_pushboolean(L, !Db().IsLocked(Pid(), t));
  return 1;
}

int DbCurrent(lua_State* L) {
  int t = CheckTable(L, 1);
  // Positions are 0-based. With no current record inside the selection, the call returns nothing
  // at all.
  int32_t pos = Db().CurrentPosition(Pid(), t);
  auto sel = Db().Selection(Pid(), t);
  if (pos < 0 || pos >= static_cast<int32_t>(sel.size())) return 0;
  PushRecordTable(L, t, sel[pos]);
  // The second result is the 1-based position, matching db.load.
  lua_pushinteger(L, pos + 1);
  return 2;
}

int DbLocked(lua_State* L) {
  lua_pushboolean(L, Db().IsLocked(Pid(), CheckTable(L, 1)));
  return 1;
}

int DbRelease(lua_State* L) {
  Db().Release(Pid(), CheckTable(L, 1));
  return 0;
}

// db.set(table, field, value): changes the current record; db.save(table) writes it.
int DbSet(lua_State* L) {
  int t = CheckTable(L, 1);
  int f = CheckField(L, t, 2);
  int16_t e = Db().SetField(Pid(), t, f, ToDb(L, 3, Db().Table(t)->fields[f - 1].type));
  if (e) Fail("db.set: %s", DbError(e, t).c_str());
  return 0;
}

int DbSave(lua_State* L) {
  const int t = CheckTable(L, 1);
  int16_t e = Db().Save(Pid(), t);
  if (e) Fail("db.save: %s", DbError(e, t).c_str());
  return 0;
}

int DbDelete(lua_State* L) {
  const int t = CheckTable(L, 1);
  int16_t e = Db().Delete(Pid(), t);
  if (e) Fail("db.delete: %s", DbError(e, t).c_str());
  return 0;
}

// Returns the table number alone, or with a second argument also the field number; a nil second
// argument counts as absent, so db.numbers("t", nil) returns one value.
int DbNumbers(lua_State* L) {  // db.numbers(table [, field]) -> table number, field number
  int t = CheckTable(L, 1);
  bool withField = !lua_isnoneornil(L, 2);
  int f = withField ? CheckField(L, t, 2) : 0;
  lua_pushinteger(L, t);
  if (!withField) return 1;
  lua_pushinteger(L, f);
  return 2;
}

// db.load_stats([reset]) -> {calls=, records=, first=, last=, fields=}: what
// LoadRecordRange was asked; with reset true the counts start again at 0.
int DbLoadStats(lua_State* L) {
  if (!lua_isnoneornil(L, 1)) CheckType(L, 1, LUA_TBOOLEAN);
  // An absent argument reads as false, so no reset.
  bool reset = lua_toboolean(L, 1);
  RecordRangeStats& s = LoadStats();
  lua_createtable(L, 0, 5);
  const std::pair<const char*, int64_t> items[] = {
      {"calls", s.calls}, {"records", s.records}, {"first", s.first}, {"last", s.last}, {"fields", s.fields}};
  for (auto& [k, v] : items) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, k);
  }
  // Reset only after the table is filled, so the caller gets the counts from before the reset.
  if (reset) s = RecordRangeStats{};
  return 1;
}

void Install(lua_State* L) {
  const luaL_Reg fns[] = {{"table", Guarded<DbTable>},
                          {"insert", Guarded<DbInsert>},
                          {"select", Guarded<DbSelect>},
                          {"all", Guarded<DbAll>},
                          {"count", Guarded<DbCount>},
                          {"sort", Guarded<DbSort>},
                          {"records", Guarded<DbRecords>},
                          {"load", Guarded<DbGoto>},
                          {"current", Guarded<DbCurrent>},
                          {"locked", Guarded<DbLocked>},
                          {"release", Guarded<DbRelease>},
                          {"set", Guarded<DbSet>},
                          {"save", Guarded<DbSave>},
                          {"delete", Guarded<DbDelete>},
                          {"numbers", Guarded<DbNumbers>},
                          {"load_stats", Guarded<DbLoadStats>},
                          {nullptr, nullptr}};
  // The functions become the global table "db". Each is wrapped in Guarded, through which the Fail
  // calls above report their errors.
  luaL_newlib(L, fns);
  lua_setglobal(L, "db");
}

const bool registered = RegisterLuaLibrary("db", Install);

}  // namespace
}  // namespace plughost
