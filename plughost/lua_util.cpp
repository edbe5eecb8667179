/*
 * Implements the throwing argument checks and option-table readers declared in the header; each
 * raises a LuaFailure that Guarded turns into a Lua error. ArgError builds Lua-style "bad
 * argument" messages. It finds the running function's name by searching the globals and the
 * registry's "plughost." metatables through FunctionName and KeyOf. The Check and Opt helpers send
 * their type errors through TypeError into ArgError. The option helpers read one table field at a
 * time and pop what they push, so on success callers see the stack unchanged.
 */
#include "plughost/lua_util.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace plughost {

// vsnprintf cuts messages longer than the 1023 characters buf can hold rather than overflowing it.
void Fail(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  throw LuaFailure(buf);
}

namespace {

// The string key under which the table at `t` holds the value at `fn`;
// empty when it holds none. Leaves the stack as it was.
std::string KeyOf(lua_State* L, int t, int fn) {
  // t and fn must be absolute indices, because each push shifts relative ones. When lua_next runs
  // out it pops the key itself, so a miss leaves nothing behind; a hit pops both key and value.
  lua_pushnil(L);
  while (lua_next(L, t)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, fn)) {
      std::string key = lua_tostring(L, -2);
      lua_pop(L, 2);
      return key;
    }
    lua_pop(L, 1);
  }
  return {};
}

// The name of the function on top of the stack, which it pops: "host.array"
// for a field of a global table, "window:close" for a method of one of the
// host's object kinds (kept in the registry's "plughost.window" metatable,
// in __index, or in "methods" for arrays); empty when neither.
std::string FunctionName(lua_State* L) {
  // fn is the function that ArgError's lua_getinfo "f" pushed.
  std::string found;
  int fn = lua_gettop(L);
  lua_pushglobaltable(L);
  lua_pushnil(L);
  // Globals are searched first, so a function that is both a library field and a method is named
  // as the field. Among several tables, the first match in lua_next's order wins.
  while (found.empty() && lua_next(L, -2)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE)
      if (std::string key = KeyOf(L, lua_gettop(L), fn); !key.empty())
        found = std::string(lua_tostring(L, -2)) + "." + key;
    lua_pop(L, 1);
  }
  // Stopping on a match leaves the global table and its key on the stack, so the stack is reset to
  // the function instead of popped.
  lua_settop(L, fn);
  lua_pushnil(L);
  while (found.empty() && lua_next(L, LUA_REGISTRYINDEX)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TTABLE &&
        std::strncmp(lua_tostring(L, -2), "plughost.", 9) == 0)
      for (const char* field : {"__index", "methods"}) {
        // Each metatable is searched in __index, then in methods. lua_tostring(L, -3) is the
        // registry key below the metatable and the field, and +9 skips "plughost.", so
        // "plughost.window" gives "window:close".
        if (lua_getfield(L, -1, field) == LUA_TTABLE && found.empty())
          if (std::string key = KeyOf(L, lua_gettop(L), fn); !key.empty())
            found = std::string(lua_tostring(L, -3) + 9) + ":" + key;
        lua_pop(L, 1);
      }
    lua_pop(L, 1);
  }
  // fn - 1 also drops the function, so FunctionName consumes what lua_getinfo pushed.
  lua_settop(L, fn - 1);
  return found;
}

[[noreturn]] void TypeError(lua_State* L, int arg, const char* want) {
  std::string why = std::string(want) + " expected, got " + luaL_typename(L, arg);
  ArgError(L, arg, why.c_str());
}

}  // namespace

int ArgError(lua_State* L, int arg, const char* why) {
  lua_Debug ar;
  std::string name = "?";
  // Level 0 is the running C function; without it the name stays "?".
  if (lua_getstack(L, 0, &ar)) {
    lua_getinfo(L, "nf", &ar);
    std::string lib = FunctionName(L);
    if (ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) {
      // For a method call self is argument 1, so the numbers shift down by one: a bad x in
      // w:close(x) is reported as #1, and a bad self gets its own message.
      if (--arg == 0) throw LuaFailure(std::string("calling '") + ar.name + "' on bad self (" + why + ")");
      name = ar.name;
    } else if (!lib.empty()) {
      name = lib;
    } else if (ar.name) {
      name = ar.name;
    }
  }
  // Always throws; the int return only lets callers write return ArgError(...).
  throw LuaFailure("bad argument #" + std::to_string(arg) + " to '" + name + "' (" + why + ")");
}

const char* CheckLString(lua_State* L, int arg, size_t* len) {
  // Numbers convert, as with Lua's own checks.
  if (lua_type(L, arg) != LUA_TSTRING && lua_type(L, arg) != LUA_TNUMBER) TypeError(L, arg, "string");
  // lua_tolstring turns a number argument into a string in its own stack slot, so later type
  // checks on arg see a string.
  return lua_tolstring(L, arg, len);
}

const char* OptString(lua_State* L, int arg, const char* def) {
  return lua_isnoneornil(L, arg) ? def : CheckString(L, arg);
}

lua_Integer CheckInteger(lua_State* L, int arg) {
  int ok = 0;
  lua_Integer v = lua_tointegerx(L, arg, &ok);
  if (!ok) {
    // lua_tointegerx accepts 3.0 and numeric strings such as "3". 3.5 gets this message, and a
    // non-numeric value gets the type message.
    if (lua_type(L, arg) == LUA_TNUMBER) ArgError(L, arg, "number has no integer representation");
    TypeError(L, arg, "number");
  }
  return v;
}

lua_Integer OptInteger(lua_State* L, int arg, lua_Integer def) {
  return lua_isnoneornil(L, arg) ? def : CheckInteger(L, arg);
}

lua_Number CheckNumber(lua_State* L, int arg) {
  int ok = 0;
  lua_Number v = lua_tonumberx(L, arg, &ok);
  if (!ok) TypeError(L, arg, "number");
  return v;
}

lua_Number OptNumber(lua_State* L, int arg, lua_Number def) {
  return lua_isnoneornil(L, arg) ? def : CheckNumber(L, arg);
}

void CheckType(lua_State* L, int arg, int type) {
  if (lua_type(L, arg) != type) TypeError(L, arg, lua_typename(L, type));
}

void* CheckUdata(lua_State* L, int arg, const char* meta) {
  void* p = luaL_testudata(L, arg, meta);
  if (!p) TypeError(L, arg, meta);
  return p;
}

void SetHookFunction(lua_State* L, const char* what, const char* registryKey) {
  // Called with no argument, slot 1 is none rather than nil, so that call fails here too.
  if (!lua_isfunction(L, 1) && !lua_isnil(L, 1)) Fail("%s: argument 1 must be a function or nil", what);
  if (lua_gettop(L) > 1) Fail("%s: takes one argument", what);
  lua_pushvalue(L, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, registryKey);
}

void CheckOptionKeys(lua_State* L, int index, const char* what, std::initializer_list<const char*> keys) {
  index = lua_absindex(L, index);
  lua_pushnil(L);
  while (lua_next(L, index)) {
    lua_pop(L, 1);
    bool known = false;
    // Only string keys are compared, so lua_tostring never converts a non-string key in place,
    // which would break lua_next. A list entry such as {1} is reported as "a key of type number".
    if (lua_type(L, -1) == LUA_TSTRING)
      for (const char* k : keys) known |= std::strcmp(k, lua_tostring(L, -1)) == 0;
    if (!known) {
      std::string key = lua_type(L, -1) == LUA_TSTRING ? "\"" + std::string(lua_tostring(L, -1)) + "\""
                                                       : std::string("a key of type ") + luaL_typename(L, -1);
      std::string accepted;
      for (const char* k : keys) accepted += (accepted.empty() ? "" : ", ") + std::string(k);
      // Pops the key before throwing, so the stack is as the caller left it.
      lua_pop(L, 1);
      throw LuaFailure(std::string(what) + ": unknown option " + key + " (accepted: " + accepted + ")");
    }
  }
}

lua_Integer OptFieldInteger(lua_State* L, int t, const char* key, const char* what, lua_Integer lo, lua_Integer hi,
                            lua_Integer def) {
  lua_Integer v = def;
  if (lua_getfield(L, t, key) != LUA_TNIL) {
    // lua_isinteger rejects floats such as 3.0 as well as strings. The bounds are inclusive: with
    // lo 1 and hi 10, a value of 0 fails with "... must be an integer in 1..10".
    if (!lua_isinteger(L, -1) || lua_tointeger(L, -1) < lo || lua_tointeger(L, -1) > hi)
      Fail("%s: %s must be an integer in %lld..%lld", what, key, static_cast<long long>(lo),
           static_cast<long long>(hi));
    v = lua_tointeger(L, -1);
  }
  lua_pop(L, 1);
  return v;
}

std::string OptFieldString(lua_State* L, int t, const char* key, const char* what, size_t max, const char* def) {
  int type = lua_getfield(L, t, key);
  std::string s = def;
  // Only real strings are taken, unlike CheckLString, and exactly max bytes passes. def must not
  // be null, since it initialises s.
  if (type == LUA_TSTRING) {
    size_t n = 0;
    const char* p = lua_tolstring(L, -1, &n);
    if (n > max) Fail("%s: %s is longer than %zu bytes", what, key, max);
    s.assign(p, n);
  } else if (type != LUA_TNIL) {
    Fail("%s: %s must be a string", what, key);
  }
  lua_pop(L, 1);
  return s;
}

}  // namespace plughost
