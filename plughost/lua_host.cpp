// The Lua library "host": variables, arrays, methods, processes, forms.
#include <lua.hpp>

#include <cmath>
#include <cstring>

#include "plughost/database.h"
#include "plughost/host.h"
#include "plughost/lua_util.h"
#include "plughost/lua_values.h"
#include "plughost/process.h"

namespace plughost {

namespace {

// Gives the scope stored in an ArrayRef: 0 for an interprocess variable, otherwise the running
// process's id, or -1 when no process is current. ArrayIndex and ArrayToString show scope 0 with
// the "<>" prefix.
int Scope(bool inter) {
  if (inter) return 0;
  Process* p = Scheduler::Get().Current();
  return p ? p->id : -1;
}

int HostSet(lua_State* L) {
  std::string name = CheckString(L, 1), base;
  bool inter = SplitInterprocess(name, &base);
  if (base.empty()) return ArgError(L, 1, "empty variable name");
  VarRecord rec;
  std::string err;
  // The value is converted before CreateVariable runs, so a value that cannot be stored raises an
  // error without creating or overwriting the variable.
  if (!LuaToRecord(L, 2, &rec, &err)) Fail("host.set(\"%s\"): cannot store %s", name.c_str(), err.c_str());
  *Host::Get().CreateVariable(base, inter) = rec;
  return 0;
}

// A missing variable reads as nil. An array comes back as a reference (row 0) rather than a copy,
// so indexing it reaches the live variable. Any other kind of value is pushed by PushRecord.
int HostGet(lua_State* L) {
  std::string name = CheckString(L, 1), base;
  bool inter = SplitInterprocess(name, &base);
  VarRecord* v = Host::Get().FindVariable(base, inter);
  if (!v) {
    lua_pushnil(L);
    return 1;
  }
  if (IsArrayType(v->type())) {
    PushArrayRef(L, ArrayRef{Scope(inter), base, 0});
    return 1;
  }
  PushRecord(L, *v);
  return 1;
}

// Fills an array from a Lua list at index `list`.
bool FillArray(lua_State* L, int list, VarRecord* rec, uint8_t rowKind, int16_t rowSize, std::string* err) {
  // Walks elements 1..n of the list, with the length taken without metamethods; a failure stops at
  // the first bad element and leaves the stack as it found it.
  int32_t n = static_cast<int32_t>(lua_rawlen(L, list));
  for (int32_t i = 1; i <= n; i++) {
    lua_rawgeti(L, list, i);
    bool ok;
    // In a 2D array, a plain table becomes a row array of rowKind. A table that is a host array
    // reference goes to SetElement like any other value. HostArray never passes a 2D rowKind, so
    // the recursive call below fills a one-dimensional row.
    if (rec->type() == kType2DArray && lua_istable(L, -1) && !CheckArrayRef(L, -1)) {
      VarRecord row;
      if (!NewArray(&row, rowKind, static_cast<int32_t>(lua_rawlen(L, -1)), rowSize)) {
        *err = "row " + std::to_string(i) + ": cannot make a " + ArrayKindName(rowKind) + " array";
        lua_pop(L, 1);
        return false;
      }
      // The row table just pushed is at the stack top; rowKind and rowSize are not needed one
      // level down.
      ok = FillArray(L, lua_gettop(L), &row, 0, 0, err);
      if (!ok) {
        FreeValue(&row);
      } else {
        uint8_t* e = ElementAddress(*rec, i);
        // On success the row's record bytes go into slot i and the row is not freed, so its data
        // now lives in the outer array. On failure the row is freed instead.
        std::memcpy(e, row.b, kVarRecordSize);
      }
      // Errors nest their positions, so a bad value reads like "row 3: element 2: ...".
      if (!ok) *err = "row " + std::to_string(i) + ": " + *err;
    } else {
      ok = SetElement(L, -1, rec, i, err);
      if (!ok) *err = "element " + std::to_string(i) + ": " + *err;
    }
    lua_pop(L, 1);
    if (!ok) return false;
  }
  return true;
}

// host.array(name, kind, values-or-count [, size-or-row-kind [, row size]]),
// or host.array(name): the array of that name, as it is
int HostArray(lua_State* L) {
  std::string name = CheckString(L, 1), base;
  bool inter = SplitInterprocess(name, &base);
  if (base.empty()) return ArgError(L, 1, "empty array name");
  // With only a name, host.array returns a reference to an existing array and never creates one.
  if (lua_gettop(L) == 1) {
    const VarRecord* v = Host::Get().FindVariable(base, inter);
    if (!v)
      Fail("host.array(\"%s\"): no array of that name (make one with host.array(name, kind, values))", name.c_str());
    if (!IsArrayType(v->type())) Fail("host.array(\"%s\"): the variable is not an array", name.c_str());
    PushArrayRef(L, ArrayRef{Scope(inter), base, 0});
    return 1;
  }
  const char* kindName = CheckString(L, 2);
  uint8_t kind = ArrayKindFromName(kindName);
  if (!kind)
    Fail(
        "host.array(\"%s\"): unknown kind \"%s\" (real, integer, longint, date, text, picture, "
        "string, boolean, 2d)",
        name.c_str(), kindName);
  // Defaults: string arrays hold 81-byte elements; a 2D array has longint rows with a row size of
  // 81. Other kinds pass size 0.
  int16_t size = 0, rowSize = 0;
  uint8_t rowKind = kTypeLongintArray;
  if (kind == kTypeStringArray) {
    lua_Integer s = OptInteger(L, 4, 81);
    if (s < 2 || s > 256) Fail("host.array(\"%s\"): string element size must be 2..256", name.c_str());
    size = static_cast<int16_t>(s);
  } else if (kind == kType2DArray) {
    rowKind = ArrayKindFromName(OptString(L, 4, "longint"));
    if (!rowKind || rowKind == kType2DArray) Fail("host.array(\"%s\"): bad row kind", name.c_str());
    rowSize = static_cast<int16_t>(OptInteger(L, 5, 81));
  }
  int32_t count = 0;
  // A table gives both the count and the values; a number makes that many elements; nil or none
  // makes an empty array.
  if (lua_istable(L, 3)) count = static_cast<int32_t>(lua_rawlen(L, 3));
  else if (!lua_isnoneornil(L, 3)) {
    lua_Integer c = CheckInteger(L, 3);
    // The count is range-checked before it is narrowed to int32.
    if (c < 0 || c > 10000000) return ArgError(L, 3, "count out of range");
    count = static_cast<int32_t>(c);
  }
  VarRecord rec;
  if (!NewArray(&rec, kind, count, size)) Fail("host.array(\"%s\"): out of memory", name.c_str());
  std::string err;
  // If filling fails, the new array is freed and any existing variable of that name stays as it
  // was.
  if (lua_istable(L, 3) && !FillArray(L, 3, &rec, rowKind, rowSize, &err)) {
    FreeValue(&rec);
    Fail("host.array(\"%s\"): %s", name.c_str(), err.c_str());
  }
  *Host::Get().CreateVariable(base, inter) = rec;
  PushArrayRef(L, ArrayRef{Scope(inter), base, 0});
  return 1;
}

// The array a method or metamethod was called on: `a.values()` for
// `a:values()` passes no array, which is an error naming the method.
ArrayRef* SelfArray(lua_State* L, const char* method) {
  // Argument 1 must be a host array reference. For a.values(), argument 1 is absent, and the error
  // suggests the colon form.
  ArrayRef* ref = CheckArrayRef(L, 1);
  if (!ref) Fail("array %s: called on %s, not a host array (write a:%s(...))", method, luaL_typename(L, 1), method);
  return ref;
}

// Returns the array's record as LoadArray gives it. It raises an error when the variable behind
// the reference cannot be loaded.
VarRecord LoadOrError(lua_State*, ArrayRef* ref) {
  VarRecord rec, *live;
  if (!LoadArray(*ref, &rec, &live)) Fail("array \"%s\" no longer exists", ref->name.c_str());
  return rec;
}

// Valid indices run from 0 to the count, both ends included: with 3 elements, 0..3 pass, while 4,
// -1 and 2.5 raise the error.
int32_t CheckIndex(lua_State* L, const ArrayRef* ref, const VarRecord& rec, int arg) {
  int ok = 0;
  lua_Integer i = lua_tointegerx(L, arg, &ok);
  if (!ok || i < 0 || i > ArrayCount(rec))
    Fail("array \"%s\": index %s is outside 0..%d", ref->name.c_str(), luaL_tolstring(L, arg, nullptr),
         static_cast<int>(ArrayCount(rec)));
  return static_cast<int32_t>(i);
}

// A string key "name" gives the array's name. Any other string key is looked up in the metatable's
// methods table, so an unknown key reads as nil.
int ArrayIndex(lua_State* L) {
  ArrayRef* ref = SelfArray(L, "__index");
  if (lua_type(L, 2) == LUA_TSTRING) {
    const char* k = lua_tostring(L, 2);
    if (std::strcmp(k, "name") == 0) {
      lua_pushstring(L, ((ref->scope == 0 ? "<>" : "") + ref->name).c_str());
      return 1;
    }
    luaL_getmetafield(L, 1, "methods");
    lua_getfield(L, -1, k);
    return 1;
  }
  VarRecord rec = LoadOrError(L, ref);
  // Past the end reads nil, as a Lua list does, so that ipairs stops there.
  if (lua_isinteger(L, 2) && lua_tointeger(L, 2) > ArrayCount(rec)) {
    lua_pushnil(L);
    return 1;
  }
  int32_t i = CheckIndex(L, ref, rec, 2);
  // For a 2D array, a positive index yields a reference to that row, so a[2][3] goes through
  // __index again on the row. Index 0 reads the element itself.
  if (rec.type() == kType2DArray && i > 0) {
    PushArrayRef(L, ArrayRef{ref->scope, ref->name, i});
    return 1;
  }
  PushElement(L, rec, i);
  return 1;
}

// There is no past-the-end case here: a[count + 1] = x fails in CheckIndex.
int ArrayNewIndex(lua_State* L) {
  ArrayRef* ref = SelfArray(L, "__newindex");
  VarRecord rec = LoadOrError(L, ref);
  int32_t i = CheckIndex(L, ref, rec, 2);
  std::string err;
  bool ok = SetElement(L, 3, &rec, i, &err);
  // The record is stored back before any error is raised, so whatever SetElement changed reaches
  // the variable either way.
  StoreArray(*ref, rec);
  if (!ok) Fail("array \"%s\"[%d]: %s", ref->name.c_str(), static_cast<int>(i), err.c_str());
  return 0;
}

int ArrayLen(lua_State* L) {
  VarRecord rec = LoadOrError(L, SelfArray(L, "__len"));
  lua_pushinteger(L, ArrayCount(rec));
  return 1;
}

// Copies the whole array into one Lua value through PushRecord.
int ArrayValues(lua_State* L) {
  VarRecord rec = LoadOrError(L, SelfArray(L, "values"));
  PushRecord(L, rec);
  return 1;
}

int ArrayResize(lua_State* L) {
  ArrayRef* ref = SelfArray(L, "resize");
  lua_Integer n = CheckInteger(L, 2);
  VarRecord rec = LoadOrError(L, ref);
  if (n < 0 || n > 10000000 || !ResizeArray(&rec, static_cast<int32_t>(n)))
    Fail("array \"%s\": cannot resize to %d", ref->name.c_str(), static_cast<int>(n));
  StoreArray(*ref, rec);
  // Returns the array itself, so calls can chain.
  lua_settop(L, 1);
  return 1;
}

int ArrayKind(lua_State* L) {
  VarRecord rec = LoadOrError(L, SelfArray(L, "kind"));
  lua_pushstring(L, ArrayKindName(rec.type()));
  return 1;
}

// With no argument, a:selected() reads the selected-element field. With a count of 5,
// a:selected(2) stores 2 and returns 2, while a:selected(6) raises an error.
int ArraySelected(lua_State* L) {
  ArrayRef* ref = SelfArray(L, "selected");
  VarRecord rec = LoadOrError(L, ref);
  if (rec.type() == kType2DArray) Fail("a two-dimensional array has no selected element");
  if (!lua_isnoneornil(L, 2)) {
    lua_Integer n = CheckInteger(L, 2);
    if (n < 0 || n > ArrayCount(rec)) return ArgError(L, 2, "selected element out of range");
    PutField<int16_t>(rec.b, kVarArraySelected, static_cast<int16_t>(n));
    StoreArray(*ref, rec);
  }
  lua_pushinteger(L, GetField<int16_t>(rec.b, kVarArraySelected));
  return 1;
}

// The raw bytes of the array's data block (for checking layouts).
int ArrayBytes(lua_State* L) {
  VarRecord rec = LoadOrError(L, SelfArray(L, "bytes"));
  std::string s = HandleBytes(ArrayData(rec));
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

int ArrayToString(lua_State* L) {
  ArrayRef* ref = SelfArray(L, "__tostring");
  lua_pushfstring(L, "host array %s%s", ref->scope == 0 ? "<>" : "", ref->name.c_str());
  return 1;
}

// Also the finaliser of variable references. A second call (a script
// calling __gc itself) finds an empty reference.
int ArrayGc(lua_State* L) {
  // The size check keeps a userdata of another size from being destroyed as an ArrayRef. The
  // reference is left default-constructed, so any later call meets an empty one.
  auto* ref = static_cast<ArrayRef*>(lua_touserdata(L, 1));
  if (ref && lua_rawlen(L, 1) == sizeof(ArrayRef)) {
    ref->~ArrayRef();
    new (ref) ArrayRef();
  }
  return 0;
}

// host.ref(name): a host variable by reference, for V parameters; the
// plug-in reads and writes the variable itself (made undefined when missing).
int HostRef(lua_State* L) {
  // A missing variable is created first, so the plug-in always has one to write into. The
  // "plughost.varref" metatable has only __gc, so scripts cannot index the reference.
  std::string name = CheckString(L, 1), base;
  bool inter = SplitInterprocess(name, &base);
  if (base.empty()) Fail("host.ref: empty variable name");
  if (!Host::Get().FindVariable(base, inter)) Host::Get().CreateVariable(base, inter);
  void* p = lua_newuserdatauv(L, sizeof(ArrayRef), 0);
  new (p) ArrayRef{Scope(inter), base, 0};
  luaL_setmetatable(L, "plughost.varref");
  return 1;
}

// Stores the function in the registry's method table under the given name; passing nil removes the
// entry.
int HostMethod(lua_State* L) {
  CheckString(L, 1);
  if (!lua_isnil(L, 2)) CheckType(L, 2, LUA_TFUNCTION);
  lua_getfield(L, LUA_REGISTRYINDEX, "plughost.methods");
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_settable(L, -3);
  return 0;
}

int HostProcess(lua_State* L) {
  const char* name = CheckString(L, 1);
  CheckType(L, 2, LUA_TFUNCTION);
  int nargs = lua_gettop(L) - 2;
  // Removing the name leaves the function and its nargs arguments at the top of the stack for
  // Spawn: host.process("p", f, 1, 2) spawns f with 2 arguments.
  lua_remove(L, 1);
  lua_Integer id = Scheduler::Get().Spawn(L, name, nargs);
  lua_pushinteger(L, id);
  return 1;
}

// host.form's third argument: the variables the form itself carries (names
// to integers or strings), set whenever the dialog opens.
void SetFormVariables(lua_State* L) {
  // Every pair is checked before anything is stored, so one bad entry leaves the form's earlier
  // variables in place. HostForm's lua_settop(L, 3) ensures index 3 exists.
  if (!lua_isnil(L, 3)) {
    CheckType(L, 3, LUA_TTABLE);
    lua_pushnil(L);
    while (lua_next(L, 3)) {
      if (lua_type(L, -2) != LUA_TSTRING) Fail("host.form: variable names must be strings");
      if (!lua_isinteger(L, -1) && lua_type(L, -1) != LUA_TSTRING)
        Fail("host.form: variable \"%s\" must be an integer or a string", lua_tostring(L, -2));
      lua_pop(L, 1);
    }
  }
  lua_getfield(L, LUA_REGISTRYINDEX, "plughost.formvars");
  lua_pushvalue(L, 1);
  // A nil third argument clears the variables stored for this form.
  if (lua_isnil(L, 3)) lua_pushnil(L);
  else lua_pushvalue(L, 3);
  lua_settable(L, -3);
  lua_pop(L, 1);
}

int HostSleep(lua_State* L) {
  // The time defaults to 0 ticks; this function is also registered as host.yield.
  lua_Number t = OptNumber(L, 1, 0);
  if (!std::isfinite(t) || t < 0) ArgError(L, 1, "ticks must be a finite number, 0 or more");
  Scheduler::Get().Yield(t);
  return 0;
}

// os.exit([status]): ends the run from any process. The host then
// terminates the modules and closes the database as after the last process,
// and exits with the status (true or none: 0, false: 1, or the integer).
int OsExit(lua_State* L) {
  int status = 0;
  if (lua_isboolean(L, 1)) status = lua_toboolean(L, 1) ? 0 : 1;
  else if (!lua_isnoneornil(L, 1)) status = static_cast<int>(CheckInteger(L, 1));
  // The status is parsed first, so a bad status raises its own error even outside a process.
  if (!Scheduler::Get().Current()) Fail("os.exit: not inside a host process");
  Scheduler::Get().Stop(status);
  return 0;
}

int HostProcessId(lua_State* L) {
  Process* p = Scheduler::Get().Current();
  // Outside a process this reports 0, unlike Scope, which uses -1.
  lua_pushinteger(L, p ? p->id : 0);
  return 1;
}

int HostForm(lua_State* L) {
  CheckString(L, 1);
  CheckType(L, 2, LUA_TFUNCTION);
  // Pads a missing third argument with nil, so SetFormVariables always finds index 3.
  lua_settop(L, 3);
  SetFormVariables(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "plughost.forms");
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_settable(L, -3);
  return 0;
}

// host.info{flags=, version=, folder=, parameter91=, formpage=}: what the
// host reports to the plug-ins; returns the current settings.
int HostInfo(lua_State* L) {
  Host& h = Host::Get();
  if (!lua_isnoneornil(L, 1)) {
    CheckType(L, 1, LUA_TTABLE);
    CheckOptionKeys(L, 1, "host.info", {"flags", "version", "folder", "parameter91", "formpage"});
    // Each key given must hold an integer of the setting's range; nothing
    // changes unless every one does.
    auto integer = [L](const char* key, lua_Integer lo, lua_Integer hi, auto current) {
      return static_cast<decltype(current)>(OptFieldInteger(L, 1, key, "host.info", lo, hi, current));
    };
    int32_t flags = integer("flags", INT32_MIN, INT32_MAX, h.hostFlags);
    int32_t version = integer("version", INT32_MIN, INT32_MAX, h.hostVersion);
    // parameter91 is held in 16 bits, so values outside -32768..32767 raise an error rather than
    // wrapping.
    int16_t parameter91 = integer("parameter91", INT16_MIN, INT16_MAX, h.parameter91);
    int32_t formPage = integer("formpage", INT32_MIN, INT32_MAX, h.formPage);
    std::string folder = h.hostFolder;
    if (lua_getfield(L, 1, "folder") != LUA_TNIL) {
      if (lua_type(L, -1) != LUA_TSTRING) Fail("host.info: folder must be a string");
      folder = lua_tostring(L, -1);
    }
    h.hostFlags = flags;
    h.hostVersion = version;
    h.parameter91 = parameter91;
    h.formPage = formPage;
    h.hostFolder = folder;
    // Clears the option table and the pushed field, so the result table is the only value
    // returned.
    lua_settop(L, 0);
  }
  // The table also reports option57, option57_at_sort and the live handle count. host.info cannot
  // set these, because CheckOptionKeys rejects those keys.
  lua_createtable(L, 0, 8);
  lua_pushinteger(L, h.hostFlags);
  lua_setfield(L, -2, "flags");
  lua_pushinteger(L, h.hostVersion);
  lua_setfield(L, -2, "version");
  lua_pushstring(L, h.hostFolder.c_str());
  lua_setfield(L, -2, "folder");
  lua_pushinteger(L, h.parameter91);
  lua_setfield(L, -2, "parameter91");
  lua_pushinteger(L, h.formPage);
  lua_setfield(L, -2, "formpage");
  lua_pushinteger(L, h.hostOption57);
  lua_setfield(L, -2, "option57");
  lua_pushinteger(L, h.option57AtSort);
  lua_setfield(L, -2, "option57_at_sort");
  lua_pushinteger(L, LiveHandleCount());
  lua_setfield(L, -2, "handles");
  return 1;
}

void Install(lua_State* L) {
  // The array metatable's __index reaches the methods subtable through luaL_getmetafield. __gc is
  // registered unguarded.
  luaL_newmetatable(L, "plughost.array");
  const luaL_Reg meta[] = {{"__index", Guarded<ArrayIndex>},
                           {"__newindex", Guarded<ArrayNewIndex>},
                           {"__len", Guarded<ArrayLen>},
                           {"__tostring", Guarded<ArrayToString>},
                           {"__gc", ArrayGc},
                           {nullptr, nullptr}};
  luaL_setfuncs(L, meta, 0);
  const luaL_Reg methods[] = {{"values", Guarded<ArrayValues>}, {"resize", Guarded<ArrayResize>},
                              {"kind", Guarded<ArrayKind>},     {"selected", Guarded<ArraySelected>},
                              {"bytes", Guarded<ArrayBytes>},   {nullptr, nullptr}};
  luaL_newlib(L, methods);
  lua_setfield(L, -2, "methods");
  lua_pop(L, 1);

  luaL_newmetatable(L, "plughost.varref");
  // Variable references hold an ArrayRef too, so they share ArrayGc as their finaliser.
  lua_pushcfunction(L, ArrayGc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);

  // These registry tables back host.method, host.form and the form variables; they must exist
  // before any of those functions run.
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, "plughost.methods");
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, "plughost.forms");
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, "plughost.formvars");

  const luaL_Reg fns[] = {{"set", Guarded<HostSet>},         {"get", Guarded<HostGet>},
                          {"array", Guarded<HostArray>},     {"method", Guarded<HostMethod>},
                          {"process", Guarded<HostProcess>}, {"sleep", Guarded<HostSleep>},
                          {"yield", Guarded<HostSleep>},     {"processid", Guarded<HostProcessId>},
                          {"form", Guarded<HostForm>},       {"info", Guarded<HostInfo>},
                          {"ref", Guarded<HostRef>},         {nullptr, nullptr}};
  AddHostFunctions(L, fns);
  // Lua's own os.exit would exit from a process's stack, which the static
  // destructors free, and skip the modules' termination.
  if (lua_getglobal(L, "os") == LUA_TTABLE) {
    lua_pushcfunction(L, Guarded<OsExit>);
    lua_setfield(L, -2, "exit");
  }
  lua_pop(L, 1);
}

// The library is registered during static initialisation; the bool exists only so the call runs.
const bool registered = RegisterLuaLibrary("host", Install);

}  // namespace
}  // namespace plughost
